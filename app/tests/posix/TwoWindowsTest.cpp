// Two windows of the program on one machine, over one rule store with many
// other rules in it, clicked at once: the commands must not interleave.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "OtherRules.h"
#include "SuiteRules.h"
#include "X11Session.h"
#include "process/testing/ChildProcess.h"
#include "process/testing/Fwstore.h"
#include "process/testing/Unprivileged.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* Caption = "Velmora - Allow or Block through firewall";
constexpr const char* BoxTitle = "Quorvex";
constexpr auto Appear = 20s;
// Both commands over the whole store, one after the other.
constexpr auto BothCommandsDone = 600s;
constexpr int OtherRuleCount = 20000;
constexpr int Rounds = 3;

// Client coordinates of the buttons' centres.
constexpr int ButtonsTop = 32 + 48;
constexpr int AllowLeft = 50 + 50;
constexpr int RemoveLeft = 350 + 48;

class TwoWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = new X11Session(); }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }

  void SetUp() override {
    store_ = (folder_.Path() / "rules.db").string();
    ASSERT_EQ(RunFwstore({"profiles", "2"}, StoreOptions()).exitStatus, 0);
    AddOtherRules(store_, OtherRuleCount);
    // Two copies of the program from one folder, as a user opens it twice.
    for (int i = 0; i < 2; ++i) {
      ChildOptions options = StoreOptions();
      options.environment["DISPLAY"] = X().DisplayName();
      options.environment["HOME"] = folder_.Path().string();
      programs_.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{QUORVEX_EXE}, options));
      windows_.push_back(X().WaitForWindow(Caption, Appear, windows_));
      ASSERT_NE(windows_.back(), None) << "window " << i + 1 << " did not appear";
    }
    // Both open centred, one over the other: the second goes below the first.
    const ScreenRect first = X().ClientRect(windows_[0]);
    XMoveWindow(X().Connection(), windows_[1], first.Left, first.Top + first.Height + 40);
    XSync(X().Connection(), False);
    for (int wait = 0; wait < 100 && X().ClientRect(windows_[1]).Top == first.Top; ++wait) std::this_thread::sleep_for(50ms);
    ASSERT_NE(X().ClientRect(windows_[1]).Top, first.Top) << "the second window did not move";
  }

  static const X11Session& X() { return *session_; }
  ChildOptions StoreOptions() const { return {.environment = {{"FWSTORE_PATH", store_}}}; }

  // The window is given the focus first: a message box that took it is
  // gone, and its program may still be leaving the box's modal loop, where
  // a click on its window is dropped.
  void Click(Window window, int x, int y) const {
    X().Focus(window);
    std::this_thread::sleep_for(500ms);
    const ScreenRect client = X().ClientRect(window);
    X().ClickAt(client.Left + x, client.Top + y);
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

  static X11Session* session_;
  SharedTemporaryFolder folder_{"quorvex-two-windows"};
  std::string store_;
  std::vector<std::unique_ptr<ChildProcess>> programs_;
  std::vector<Window> windows_;
};

X11Session* TwoWindows::session_ = nullptr;

TEST_F(TwoWindows, AllowClickedInBothAtOnceLeavesFiveRulesAndOneRemoveTakesThemAll) {
  for (int round = 1; round <= Rounds; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    Click(windows_[0], AllowLeft, ButtonsTop);
    Click(windows_[1], AllowLeft, ButtonsTop);
    // The second command runs while the first one's summary waits for a click.
    ASSERT_TRUE(CloseBoxesOpenAtOnce(2)) << "both summaries, open at once";
    EXPECT_EQ(Counts(), (SuiteRules{5, 0, OtherRuleCount}));

    Click(windows_[round % 2], RemoveLeft, ButtonsTop);
    ASSERT_TRUE(CloseBoxesOpenAtOnce(1));
    EXPECT_EQ(Counts(), (SuiteRules{0, 0, OtherRuleCount}));
  }
}

}  // namespace
