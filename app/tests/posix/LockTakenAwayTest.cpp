// The lock's folder taken away (removed by root, or renamed) while a
// window's command holds the lock: that command says so rather than "OK",
// and the next window's command takes the lock anew and says what the
// firewall holds. The first command is held inside its change by the store
// itself (the test holds the store's write lock, as another writer would),
// so that the folder goes while it holds the commands' lock.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ProgramWindow.h"
#include "SuiteRules.h"
#include "X11Session.h"
#include "base/FileDescriptor.h"
#include "fwstore/testing/StoreSql.h"
#include "process/SystemLock.h"
#include "process/testing/Fwstore.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* BoxTitle = "Quorvex";
constexpr auto Appear = 20s;
constexpr auto NoReaction = 1500ms;
constexpr char LockName[] = "Quorvex.FirewallCommands";

enum class TakenAway { Removed, Renamed };

// Whether another open of the lock's file would have to wait: someone holds it.
bool HeldAt(const std::string& place) {
  const FileDescriptor file(::open(place.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  return file.get() >= 0 && ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

class LockTakenAway : public ProgramWindowTest, public ::testing::WithParamInterface<TakenAway> {
 protected:
  LockTakenAway() : ProgramWindowTest("quorvex-lock-taken-away") {}

  void SetUp() override {
    if (!MayChangeMachineFirewall()) GTEST_SKIP() << "the machine's lock is root's";
    ProgramWindowTest::SetUp();
    ASSERT_EQ(RunFwstore({"profiles", "2"}, StoreOptions()).exitStatus, 0);
    windows_ = StartTwoWindowsApart(QUORVEX_EXE);
    ASSERT_FALSE(HasFailure()) << "the two windows are not there to test";
    for (Window window : windows_) buttons_.push_back(Buttons(window));
    // A box of some other program of the display is not this test's answer.
    foreign_ = X().WindowsTitled(BoxTitle);
  }

  void Click(Window window, std::size_t button) const {
    ClickWhenFocused(window, buttons_[window == windows_[0] ? 0 : 1][button]);
  }

  // Closes the message boxes that come one after another; how many came.
  int CloseBoxesInTurn() const {
    int closed = 0;
    for (Window box; (box = X().WaitForWindow(BoxTitle, closed == 0 ? Appear : NoReaction, foreign_)) != None; ++closed) {
      X().Focus(box);
      X().Keys("Return");
      EXPECT_TRUE(X().WaitUntilGone(box, Appear)) << "Enter did not close a message box";
    }
    return closed;
  }

  SuiteRules Counts() const {
    return CountSuiteRules(fs::canonical(QUORVEX_EXE).parent_path().string() + "/", StoreOptions());
  }

  std::vector<Window> windows_;
  std::vector<std::vector<ScreenRect>> buttons_;
  std::vector<Window> foreign_;
};

TEST_P(LockTakenAway, TheHolderSaysSoAndTheNextWindowsOkNamesWhatTheFirewallHolds) {
  const std::string place = MachineLockPlace(LockName);
  const std::string folder = fs::path(place).parent_path().string();
  {
    // The first window's Allow waits at its first change (within the
    // store's own wait for a writer) while it holds the commands' lock.
    Database writer = OpenSqlFile(Store());
    writer.Execute("BEGIN IMMEDIATE");
    Click(windows_[0], 0);
    const auto deadline = std::chrono::steady_clock::now() + Appear;
    while (!HeldAt(place) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(HeldAt(place)) << "the command never took the lock";
    std::this_thread::sleep_for(300ms);
    if (GetParam() == TakenAway::Removed)
      fs::remove_all(folder);
    else
      fs::rename(folder, folder + ".moved");
    writer.Execute("ROLLBACK");
  }
  // Its change was made, but it cannot know that nobody else's ran into it:
  // a box that says so, then the summary of a failed command.
  EXPECT_EQ(CloseBoxesInTurn(), 2) << "the command that lost its lock told a success";
  EXPECT_EQ(Counts(), (SuiteRules{5, 0, 0}));

  Click(windows_[1], 1);
  EXPECT_EQ(CloseBoxesInTurn(), 1) << "Block's summary alone";
  EXPECT_EQ(Counts(), (SuiteRules{0, 5, 0}));
  EXPECT_TRUE(fs::is_directory(folder)) << "the next command made the folder anew";
  std::error_code ignored;
  fs::remove_all(folder + ".moved", ignored);
}

INSTANTIATE_TEST_SUITE_P(Ways, LockTakenAway, ::testing::Values(TakenAway::Removed, TakenAway::Renamed),
                         [](const auto& info) { return info.param == TakenAway::Removed ? "Removed" : "Renamed"; });

}  // namespace
