// Remove while another program keeps putting a rule of the suite's group
// for a program back under new names (a management agent, say): the
// command ends within a time a user waits for, with its error box, and a
// second window's command, waiting meanwhile, then runs.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "OtherRules.h"
#include "ProgramWindow.h"
#include "SuiteRules.h"
#include "X11Session.h"
#include "process/testing/ChildProcess.h"
#include "process/testing/Fwstore.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* BoxTitle = "Quorvex";
constexpr auto Appear = 20s;
// What a user waits for a click's answer, with the store below.
constexpr auto Bound = 60s;
constexpr int OtherRuleCount = 10000;

class RulesPutBack : public ProgramWindowTest {
 protected:
  RulesPutBack() : ProgramWindowTest("quorvex-rules-put-back") {}

  void SetUp() override {
    ProgramWindowTest::SetUp();
    ASSERT_EQ(RunFwstore({"profiles", "2"}, StoreOptions()).exitStatus, 0);
    AddOtherRules(Store(), OtherRuleCount);
    windows_ = StartTwoWindowsApart(QUORVEX_EXE);
    ASSERT_FALSE(HasFailure()) << "the two windows are not there to test";
    // A box of some other program of the display is not this test's answer.
    foreign_ = X().WindowsTitled(BoxTitle);
  }

  void Click(Window window, std::size_t button) const { ClickWhenFocused(window, Buttons(window)[button]); }

  // Waits for a message box for up to `within` and closes it; its width,
  // which grows with its text, or 0 when none came.
  int CloseBox(std::chrono::milliseconds within) const {
    const Window box = X().WaitForWindow(BoxTitle, within, foreign_);
    if (box == None) return 0;
    const int width = X().ClientRect(box).Width;
    X().Focus(box);
    X().Keys("Return");
    EXPECT_TRUE(X().WaitUntilGone(box, Appear)) << "Enter did not close a message box";
    return width;
  }

  std::vector<Window> windows_;
  std::vector<Window> foreign_;
};

TEST_F(RulesPutBack, RemoveEndsWithinItsBoundWithItsErrorBoxAndTheNextWindowRuns) {
  Click(windows_[0], 0);
  // "OK, Allowed.": as wide as "OK, Removed." would be.
  const int okWidth = CloseBox(Appear);
  ASSERT_GT(okWidth, 0) << "Allow's summary";
  const std::string folder = fs::canonical(QUORVEX_EXE).parent_path().string() + "/";
  ASSERT_EQ(CountSuiteRules(folder, StoreOptions()), (SuiteRules{5, 0, OtherRuleCount})) << "Allow did not allow";
  const std::string beacon = folder + "Beacon.exe";
  // Adds a rule of the group for Beacon under a new name, again and again.
  ChildProcess adder({"/bin/sh", "-c",
                      "i=0; while :; do i=$((i + 1)); \"$0\" add \"Name=Put back $i\" \"Grouping=Velmora 2000\" "
                      "\"ApplicationName=$1\" || exit 1; done",
                      FwstoreProgram(), beacon},
                     StoreOptions(), ChildProcess::Output::Discarded);
  std::this_thread::sleep_for(500ms);

  const auto clicked = std::chrono::steady_clock::now();
  Click(windows_[0], 2);
  Click(windows_[1], 2);
  // The first window's error box (which names the rule and the path, far
  // wider than an "OK"), then its summary: no "OK" while a rule of the
  // group for Beacon stays.
  const int first = CloseBox(std::chrono::duration_cast<std::chrono::milliseconds>(Bound));
  ASSERT_GT(first, 0) << "no answer within the bound";
  EXPECT_LT(std::chrono::steady_clock::now() - clicked, Bound);
  EXPECT_GT(first, okWidth + 100) << "an OK while rules of the group for Beacon stay";
  EXPECT_GT(CloseBox(Appear), 0) << "the summary after the error box";
  adder.Kill();
  // The second window's Remove ran once the first let go: its box comes.
  EXPECT_GT(CloseBox(std::chrono::duration_cast<std::chrono::milliseconds>(Bound)), 0) << "the second window never ran";
  while (CloseBox(1500ms)) {
  }
}

}  // namespace
