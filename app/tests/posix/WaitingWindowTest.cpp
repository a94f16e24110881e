// A window whose command waits for the lock that another command holds (the
// test takes it as another window's command does): it changes nothing until
// the lock is let go, then holds it until its change is made; while it
// waits it repaints, shows the wait cursor and takes no new click, and closed
// then it ends without a change. A box left open holds nobody up.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CommandLock.h"
#include "OtherRules.h"
#include "ProgramWindow.h"
#include "SuiteRules.h"
#include "X11Session.h"
#include "process/testing/Fwstore.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* BoxTitle = "Quorvex";
constexpr auto Appear = 20s;
// How long a waiting window is watched not changing the store: long enough
// for a command that did not wait to have made its change.
constexpr auto WhileHeld = 1500ms;
constexpr auto NoReaction = 1500ms;
// Rules enough that a command's batches take a while, so that whoever holds
// the lock then can be seen holding it.
constexpr int OtherRuleCount = 20000;

class WaitingWindow : public ProgramWindowTest {
 protected:
  WaitingWindow() : ProgramWindowTest("quorvex-waiting-window") {}

  void SetUp() override {
    ProgramWindowTest::SetUp();
    ASSERT_EQ(RunFwstore({"profiles", "2"}, StoreOptions()).exitStatus, 0);
    window_ = Start(QUORVEX_EXE);
    ASSERT_NE(window_, None);
    buttons_ = Buttons(window_);
    idle_ = Picture(window_);
  }

  void TearDown() override {
    holder_.reset();
    ProgramWindowTest::TearDown();
  }

  // The lock taken as another window's command takes it, and let go.
  void HoldTheLock() { holder_.emplace(SystemLock::KeepWaiting{}); }
  void LetGo() { holder_.reset(); }

  // Whether the lock could be had at once; when it could, it is let go again.
  static bool LockIsFree() {
    const CommandLock look([] { return false; });
    return !look.GivenUp();
  }

  // Clicks a button (0 Allow, 1 Block, 2 Remove) of the window.
  void Click(std::size_t button) const { ClickClient(window_, Centre(buttons_[button])); }

  std::optional<WindowPicture> SettledChange() const { return ProgramWindowTest::SettledChange(window_, idle_); }

  // Waits for the next message box and closes it with Enter; false when
  // none appeared.
  bool CloseNextMessageBox() const {
    const Window box = X().WaitForWindow(BoxTitle, Appear);
    if (box == None) return false;
    X().Focus(box);
    X().Keys("Return");
    EXPECT_TRUE(X().WaitUntilGone(box, Appear)) << "Enter did not close the message box";
    return true;
  }

  bool MessageBoxShown(std::chrono::milliseconds within) const { return X().WaitForWindow(BoxTitle, within) != None; }

  SuiteRules Rules(const ChildOptions& store) const {
    return CountSuiteRules(fs::canonical(QUORVEX_EXE).parent_path().string() + "/", store);
  }
  SuiteRules Rules() const { return Rules(StoreOptions()); }

  Window window_ = None;
  std::vector<ScreenRect> buttons_;
  WindowPicture idle_;
  std::optional<CommandLock> holder_;
};

TEST_F(WaitingWindow, ChangesNothingWhileTheLockIsHeldThenHoldsItUntilItsRulesAreIn) {
  AddOtherRules(Store(), OtherRuleCount);
  HoldTheLock();
  Click(0);
  ASSERT_TRUE(SettledChange()) << "the window shows no sign of the click";
  std::this_thread::sleep_for(WhileHeld);
  EXPECT_FALSE(MessageBoxShown(0ms));
  EXPECT_EQ(Rules(), (SuiteRules{0, 0, OtherRuleCount})) << "changed while another held the lock";

  // Once let go, the command takes the lock, and it keeps it until the
  // store holds all of its change.
  LetGo();
  const auto deadline = std::chrono::steady_clock::now() + Appear;
  bool seenHeld = false;
  while (!seenHeld && std::chrono::steady_clock::now() < deadline) {
    seenHeld = !LockIsFree();
    if (!seenHeld) std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(seenHeld) << "the command never held the lock while it changed the store";
  ASSERT_NO_THROW(holder_.emplace([deadline] {
    std::this_thread::sleep_for(10ms);
    return std::chrono::steady_clock::now() < deadline;
  }));
  ASSERT_FALSE(holder_->GivenUp()) << "the command held the lock for longer than a command takes";
  EXPECT_EQ(Rules(), (SuiteRules{5, 0, OtherRuleCount})) << "the lock was let go before the change was made";
  LetGo();
  EXPECT_TRUE(CloseNextMessageBox());
}

TEST_F(WaitingWindow, TakesNoClickWhileItWaits) {
  HoldTheLock();
  Click(0);
  ASSERT_TRUE(SettledChange());
  // Block and Remove, each clicked while the window waits for Allow's turn.
  Click(1);
  Click(2);
  std::this_thread::sleep_for(NoReaction);
  LetGo();
  EXPECT_TRUE(CloseNextMessageBox()) << "Allow's summary";
  EXPECT_FALSE(MessageBoxShown(NoReaction)) << "a click taken while the window waited";
  EXPECT_EQ(Rules(), (SuiteRules{5, 0, 0}));
}

TEST_F(WaitingWindow, RepaintsWhatWasCoveredWhileItWaits) {
  HoldTheLock();
  Click(0);
  const std::optional<WindowPicture> waiting = SettledChange();
  ASSERT_TRUE(waiting);
  {
    const auto cover = X().Cover(X().ClientRect(window_));
    std::this_thread::sleep_for(300ms);
  }
  const auto deadline = std::chrono::steady_clock::now() + Appear;
  bool repainted = false;
  while (!repainted && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
    repainted = Picture(window_).Pixels == waiting->Pixels;
  }
  EXPECT_TRUE(repainted) << "the window, uncovered, does not show itself again";
  EXPECT_FALSE(MessageBoxShown(0ms));
  LetGo();
  EXPECT_TRUE(CloseNextMessageBox());
  EXPECT_EQ(Rules(), (SuiteRules{5, 0, 0}));
}

TEST_F(WaitingWindow, ShowsTheWaitCursorWhileItWaitsAndTheUsualOneAfter) {
  // A corner of the window that no button, and no box over it, covers.
  const ScreenRect client = X().ClientRect(window_);
  const int x = client.Left + 8, y = client.Top + 8;
  const std::vector<unsigned long> usual = X().CursorAt(x, y);
  ASSERT_FALSE(usual.empty()) << "the cursor cannot be read";

  HoldTheLock();
  Click(0);
  ASSERT_TRUE(SettledChange());
  EXPECT_NE(X().CursorAt(x, y), usual) << "no wait cursor while it waits";
  LetGo();
  EXPECT_TRUE(CloseNextMessageBox());
  EXPECT_EQ(X().CursorAt(x, y), usual) << "the wait cursor stays after the command";
}

TEST_F(WaitingWindow, ClosedWhileItWaitsEndsWithNothingChanged) {
  HoldTheLock();
  Click(0);
  ASSERT_TRUE(SettledChange());
  X().Close(window_);
  EXPECT_TRUE(X().WaitUntilGone(window_, Appear));
  EXPECT_EQ(programs_.back()->WaitForExit(Appear), std::optional<int>(0)) << "still running while the lock is held";
  EXPECT_FALSE(MessageBoxShown(0ms));
  LetGo();
  EXPECT_FALSE(MessageBoxShown(NoReaction));
  EXPECT_EQ(Rules(), (SuiteRules{0, 0, 0}));
}

TEST_F(WaitingWindow, AnErrorBoxLeftOpenHoldsUpNoOtherWindowsCommand) {
  // Another window over a file that is no rule store: its change fails, and
  // its error box is left open. It opens where this one is; this one goes
  // below it, clear of its boxes.
  const fs::path broken = Folder() / "broken.db";
  std::ofstream(broken) << std::string(8192, 'x');
  const Window failing = Start(QUORVEX_EXE, {.environment = {{"FWSTORE_PATH", broken.string()}}}, {window_});
  ASSERT_NE(failing, None);
  const ScreenRect other = X().ClientRect(failing);
  XMoveWindow(X().Connection(), window_, other.Left, other.Top + other.Height + 40);
  XSync(X().Connection(), False);
  for (int wait = 0; wait < 100 && X().ClientRect(window_).Top == other.Top; ++wait) std::this_thread::sleep_for(50ms);
  ASSERT_NE(X().ClientRect(window_).Top, other.Top) << "this window did not move";

  ClickClient(failing, Centre(Buttons(failing)[0]));
  const Window errorBox = X().WaitForWindow(BoxTitle, Appear);
  ASSERT_NE(errorBox, None) << "the failing change's error box";

  X().Focus(window_);
  Click(0);
  const Window summary = X().WaitForWindow(BoxTitle, Appear, {errorBox});
  ASSERT_NE(summary, None) << "held up by the other window's open box";
  EXPECT_EQ(Rules(), (SuiteRules{5, 0, 0}));
  X().Focus(summary);
  X().Keys("Return");
  EXPECT_TRUE(X().WaitUntilGone(summary, Appear));
  // The failing command's administrator box follows its error box.
  EXPECT_TRUE(CloseNextMessageBox());
  EXPECT_TRUE(CloseNextMessageBox());
  EXPECT_FALSE(MessageBoxShown(NoReaction));
}

// Something other than root's folder where the machine's lock lives, as
// only root could have put it there.
class MachineLockFolderReplaced {
 public:
  MachineLockFolderReplaced() {
    std::error_code ignored;
    fs::rename(Folder, Aside, ignored);
    std::ofstream(Folder) << "not a folder";
  }
  ~MachineLockFolderReplaced() {
    std::error_code ignored;
    fs::remove(Folder, ignored);
    fs::rename(Aside, Folder, ignored);
  }
  MachineLockFolderReplaced(const MachineLockFolderReplaced&) = delete;
  MachineLockFolderReplaced& operator=(const MachineLockFolderReplaced&) = delete;

 private:
  static constexpr const char* Folder = "/run/quorvex";
  static constexpr const char* Aside = "/run/quorvex.aside";
};

TEST_F(WaitingWindow, ALockThatCannotBeHadFailsTheCommandWithItsReasonAndChangesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's commands take the machine's lock";
  const MachineLockFolderReplaced replaced;
  Click(0);
  EXPECT_TRUE(CloseNextMessageBox()) << "why the lock cannot be had";
  EXPECT_TRUE(CloseNextMessageBox()) << "then the administrator box";
  EXPECT_FALSE(MessageBoxShown(NoReaction)) << "and nothing more";
  EXPECT_EQ(Rules(), (SuiteRules{0, 0, 0}));
}

}  // namespace
