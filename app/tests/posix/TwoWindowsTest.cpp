// Two windows of the program on one machine, over one rule store with many
// other rules in it, clicked at once: the commands must not interleave. The
// test holds the commands' lock while it clicks both, as a third window's
// command would, so that both wait and then run at the same moment.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CommandLock.h"
#include "OtherRules.h"
#include "SuiteRules.h"
#include "ProgramWindow.h"
#include "X11Session.h"
#include "process/testing/ChildProcess.h"
#include "process/testing/Fwstore.h"
#include "process/testing/Unprivileged.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* BoxTitle = "Quorvex";
constexpr auto Appear = 20s;
// Both commands over the whole store, one after the other.
constexpr auto BothCommandsDone = 600s;
constexpr int OtherRuleCount = 20000;
constexpr int Rounds = 3;

class TwoWindows : public ProgramWindowTest {
 protected:
  TwoWindows() : ProgramWindowTest("quorvex-two-windows") {}

  void SetUp() override {
    ProgramWindowTest::SetUp();
    ASSERT_EQ(RunFwstore({"profiles", "2"}, StoreOptions()).exitStatus, 0);
    AddOtherRules(Store(), OtherRuleCount);
    windows_ = StartTwoWindowsApart(QUORVEX_EXE);
    ASSERT_FALSE(HasFailure()) << "the two windows are not there to test";
  }

  // Clicks the buttons (left to right: Allow, Block, Remove) of both
  // windows while the lock is held, and lets it go once both show that they
  // wait: both commands then run at once.
  void ClickBothAtOnce(std::size_t firstButton, std::size_t secondButton) {
    const std::vector<ScreenRect> first = Buttons(windows_[0]), second = Buttons(windows_[1]);
    const WindowPicture idle[] = {Picture(windows_[0]), Picture(windows_[1])};
    std::optional<CommandLock> held(std::in_place, SystemLock::KeepWaiting{});
    ClickWhenFocused(windows_[0], first[firstButton]);
    ClickWhenFocused(windows_[1], second[secondButton]);
    for (std::size_t i = 0; i < 2; ++i)
      EXPECT_TRUE(SettledChange(windows_[i], idle[i])) << "window " << i + 1 << " shows no sign of waiting";
    EXPECT_TRUE(X().WindowsTitled(BoxTitle).empty()) << "a command ran while the lock was held";
    held.reset();
  }

  // Waits until `count` message boxes are open at once, then closes them.
  // False when fewer appeared.
  bool CloseBoxesOpenAtOnce(std::size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + BothCommandsDone;
    std::vector<Window> boxes;
    while ((boxes = X().WindowsTitled(BoxTitle)).size() < count && std::chrono::steady_clock::now() < deadline) {
      XSync(X().Connection(), False);
      std::this_thread::sleep_for(100ms);
    }
    for (Window box : boxes) {
      X().Focus(box);
      X().Keys("Return");
      EXPECT_TRUE(X().WaitUntilGone(box, Appear)) << "Enter did not close a message box";
    }
    return boxes.size() == count;
  }

  SuiteRules Counts() const {
    return CountSuiteRules(fs::canonical(QUORVEX_EXE).parent_path().string() + "/", StoreOptions());
  }

  std::vector<Window> windows_;
};

TEST_F(TwoWindows, AllowClickedInBothAtOnceLeavesFiveRulesAndOneRemoveTakesThemAll) {
  // The buttons as the windows show them, left to right: Allow, Block, Remove.
  const std::vector<ScreenRect> first = Buttons(windows_[0]), second = Buttons(windows_[1]);
  for (int round = 1; round <= Rounds; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    ClickBothAtOnce(0, 0);
    ASSERT_TRUE(CloseBoxesOpenAtOnce(2)) << "both summaries, open at once";
    EXPECT_EQ(Counts(), (SuiteRules{5, 0, OtherRuleCount}));

    ClickWhenFocused(windows_[round % 2], (round % 2 == 0 ? first : second)[2]);
    ASSERT_TRUE(CloseBoxesOpenAtOnce(1));
    EXPECT_EQ(Counts(), (SuiteRules{0, 0, OtherRuleCount}));
  }
}

TEST_F(TwoWindows, AllowAndRemoveAtOnceEndAsOneAfterTheOtherWouldInEitherOrder) {
  for (int round = 1; round <= Rounds; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    ClickBothAtOnce(0, 2);
    ASSERT_TRUE(CloseBoxesOpenAtOnce(2)) << "both summaries, open at once";
    // Allow then Remove leaves none; Remove then Allow the five. Anything
    // else is a command that ran into the other.
    const SuiteRules end = Counts();
    EXPECT_TRUE(end == (SuiteRules{0, 0, OtherRuleCount}) || end == (SuiteRules{5, 0, OtherRuleCount}))
        << testing::PrintToString(end);
  }
}

// What `nobody` can reach of the places a lock could be: the lock folder
// every user may write (a folder, a FIFO, a link and a file it holds, under
// the lock's name) and the folder of root's lock, should it be missing.
class PlantedByNobody {
 public:
  explicit PlantedByNobody(const RunAs& nobody) {
    const std::string name = "Quorvex.FirewallCommands";
    const ChildResult planted = RunForked(nobody, [&name](int) {
      (void)::mkdir(("/run/lock/" + name + ".lock").c_str(), 0777);
      (void)::mkfifo(("/run/lock/" + name).c_str(), 0666);
      (void)::symlink("/run/lock", ("/run/lock/" + name + ".link").c_str());
      (void)::mkdir("/run/quorvex", 0777);  // refused: only root writes /run
      return 0;
    });
    EXPECT_EQ(planted.exitStatus, 0);
    holder_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"flock", "/run/lock/" + name + ".held", "sleep", "600"},
        ChildOptions{.environment = {}, .user = nobody}, ChildProcess::Output::Discarded);
  }

 private:
  std::unique_ptr<ChildProcess> holder_;
};

TEST_F(TwoWindows, WhatAnotherUserPlantsNeitherStopsNorHoldsUpRootsCommands) {
  const UnprivilegedUser unprivileged = FindUnprivilegedUser();
  if (!unprivileged.user) GTEST_SKIP() << unprivileged.whyNot;
  const PlantedByNobody planted(*unprivileged.user);
  const std::vector<ScreenRect> first = Buttons(windows_[0]), second = Buttons(windows_[1]);
  ClickBothAtOnce(0, 0);
  ASSERT_TRUE(CloseBoxesOpenAtOnce(2)) << "both summaries, open at once";
  EXPECT_EQ(Counts(), (SuiteRules{5, 0, OtherRuleCount}));
  ClickWhenFocused(windows_[1], second[2]);
  ASSERT_TRUE(CloseBoxesOpenAtOnce(1));
  EXPECT_EQ(Counts(), (SuiteRules{0, 0, OtherRuleCount}));
}

}  // namespace
