// The program as a user meets it on an X display: started as a real
// process over a rule store of its own, found by its caption, driven by
// mouse and keyboard; what it did is read back with fwstore.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TextInk.h"
#include "SuiteRules.h"
#include "ProgramWindow.h"
#include "X11Session.h"
#include "process/testing/ChildProcess.h"
#include "process/testing/Fwstore.h"
#include "process/testing/Unprivileged.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* BoxTitle = "Quorvex";  // the application's title: the executable's name
constexpr auto Appear = 20s;
constexpr auto NoReaction = 1500ms;  // how long a click that hits nothing is watched

// FLTK draws a button's caption inside its raised frame and dotted focus box.
constexpr int CaptionInset = 5;
constexpr const char* WineTahoma = "/usr/share/wine/fonts/tahoma.ttf";

// The buttons as the window shows them, left to right.
struct ShownButtons {
  ScreenRect Allow, Block, Remove;
};

class QuorvexWindow : public ProgramWindowTest {
 protected:
  QuorvexWindow() : ProgramWindowTest("quorvex-window") {}

  void SetUp() override {
    ProgramWindowTest::SetUp();
    fs::create_directories(ScreenshotFolder());
  }

  static std::string ScreenshotFolder() { return QUORVEX_SCREENSHOT_DIR; }

  // Starts the program (the build's own, or a copy of it run as another
  // user) and waits for its window.
  Window Start(const std::string& program = QUORVEX_EXE, ChildOptions options = {}) {
    if (options.user) {
      // Another user cannot read our X cookie; hand it a copy of its own.
      if (const char* cookie = std::getenv("XAUTHORITY"); cookie != nullptr && fs::exists(cookie)) {
        const fs::path copy = Folder() / "Xauthority";
        fs::copy_file(cookie, copy, fs::copy_options::overwrite_existing);
        chown(copy.c_str(), options.user->user, options.user->group);
        options.environment["XAUTHORITY"] = copy.string();
      }
    }
    // Where the program finds itself, as it names the suite's programs.
    programFolder_ = fs::canonical(program).parent_path().string() + "/";
    return ProgramWindowTest::Start(program, options);
  }

  ShownButtons ButtonsOf(Window window) const {
    const std::vector<ScreenRect> shown = Buttons(window);
    return {shown[0], shown[1], shown[2]};
  }

  // Waits for the next message box, optionally photographs it, closes it
  // with the key (Enter, or Escape as on Windows). False when none appeared.
  bool CloseNextMessageBox(const std::string& screenshot = {}, const std::string& key = "Return") {
    const Window box = X().WaitForWindow(BoxTitle, Appear);
    if (box == None) return false;
    if (!screenshot.empty()) {
      EXPECT_TRUE(X().Screenshot(None, ScreenshotFolder() + "/" + screenshot));
    }
    X().Focus(box);
    X().Keys(key);
    EXPECT_TRUE(X().WaitUntilGone(box, Appear)) << key << " did not close the message box";
    return true;
  }

  // The ink of a button's caption once it is drawn (the same in two pictures).
  InkSize CaptionInk(Window window, const ScreenRect& button) const {
    const ScreenRect inside{button.Left + CaptionInset, button.Top + CaptionInset, button.Width - 2 * CaptionInset,
                            button.Height - 2 * CaptionInset};
    const auto deadline = std::chrono::steady_clock::now() + Appear;
    InkSize last;
    while (std::chrono::steady_clock::now() < deadline) {
      const InkSize ink = InkIn(X().Grab(window, inside));
      if (ink.Width > 0 && ink.Width == last.Width && ink.Height == last.Height) return ink;
      last = ink;
      std::this_thread::sleep_for(100ms);
    }
    return last;
  }

  bool MessageBoxShown(std::chrono::milliseconds within) { return X().WaitForWindow(BoxTitle, within) != None; }

  std::string StoreListing() {
    const ChildResult listing = RunFwstore({"list"}, StoreOptions());
    EXPECT_EQ(listing.exitStatus, 0) << "fwstore list: " << listing.err;
    return listing.out;
  }

  // The suite's rules are those for the programs beside the program last
  // started.
  SuiteRules Rules() { return CountSuiteRules(programFolder_, StoreOptions()); }

  std::string programFolder_;
};

TEST_F(QuorvexWindow, OpensCentredWithItsCaptionAndClientArea) {
  const Window window = Start();
  ASSERT_NE(window, None);
  const ScreenRect client = X().ClientRect(window);
  EXPECT_EQ(client.Width, 494);
  EXPECT_EQ(client.Height, 162);
  // No window manager here: the frame has no size, the client is the window.
  const ScreenRect screen = X().Screen();
  EXPECT_EQ(client.Left, screen.Width / 2 - 494 / 2);
  EXPECT_EQ(client.Top, screen.Height / 2 - 162 / 2);
  EXPECT_TRUE(X().Screenshot(window, ScreenshotFolder() + "/posix-main-window.png"));
}

TEST_F(QuorvexWindow, AsksForAFixedFrameWithCloseBoxOnlyAndNoIcon) {
  const Window window = Start();
  ASSERT_NE(window, None);
  const X11Session::FrameRequest frame = X().FrameRequestOf(window);
  EXPECT_TRUE(frame.FixedSize);
  EXPECT_EQ(frame.MinWidth, 494);
  EXPECT_EQ(frame.MinHeight, 162);
  // Motif functions: 2 resize, 4 move, 8 minimise, 16 maximise, 32 close.
  ASSERT_TRUE(frame.MotifHints);
  EXPECT_EQ(frame.MotifFunctions, 4ul | 32ul);
  EXPECT_FALSE(frame.Icon);
}

// Sets the desktop's DPI (Xft.dpi) for the programs started while it lives.
class DesktopDpi {
 public:
  DesktopDpi(const X11Session& x, int dpi) : x_(x), saved_(x.DesktopResources()) {
    x_.SetDesktopResources(saved_ + "\nXft.dpi:\t" + std::to_string(dpi) + "\n");
  }
  ~DesktopDpi() { x_.SetDesktopResources(saved_); }
  DesktopDpi(const DesktopDpi&) = delete;
  DesktopDpi& operator=(const DesktopDpi&) = delete;

 private:
  const X11Session& x_;
  std::string saved_;
};

struct ButtonCaption {
  const char* Text;
  ScreenRect ShownButtons::*Rect;
};
constexpr ButtonCaption Captions[] = {
    {"Allow", &ShownButtons::Allow}, {"Block", &ShownButtons::Block}, {"Remove", &ShownButtons::Remove}};

// Where the form places its buttons (left, top, width, height), seen on the
// screen: the other tests click and read the buttons where they are found.
TEST_F(QuorvexWindow, ShowsTheButtonsWhereTheFormPlacesThem) {
  const Window window = Start();
  ASSERT_NE(window, None);
  const ShownButtons shown = ButtonsOf(window);
  EXPECT_EQ(shown.Allow, (ScreenRect{50, 32, 100, 100}));
  EXPECT_EQ(shown.Block, (ScreenRect{200, 32, 96, 96}));
  EXPECT_EQ(shown.Remove, (ScreenRect{350, 32, 96, 96}));
}

TEST_F(QuorvexWindow, DrawsTheButtonCaptionsInTahomaOf19Pixels) {
  if (access(WineTahoma, R_OK) != 0) GTEST_SKIP() << WineTahoma << " missing (package fonts-wine)";
  const Window window = Start();
  ASSERT_NE(window, None);
  const ShownButtons buttons = ButtonsOf(window);
  for (const ButtonCaption& caption : Captions) {
    SCOPED_TRACE(caption.Text);
    const std::optional<InkSize> tahoma = InkOfText(X().Connection(), WineTahoma, "Tahoma", 19, caption.Text);
    ASSERT_TRUE(tahoma) << "Tahoma cannot be opened from " << WineTahoma;
    const InkSize shown = CaptionInk(window, buttons.*caption.Rect);
    // The faintest edge of a glyph may blend into the face entirely.
    EXPECT_NEAR(shown.Width, tahoma->Width, 1);
    EXPECT_NEAR(shown.Height, tahoma->Height, 1);
  }
}

TEST_F(QuorvexWindow, KeepsItsDesignedPixelsOnADesktopOf192Dpi) {
  const DesktopDpi twice(X(), 192);
  const Window window = Start();
  ASSERT_NE(window, None);
  const ScreenRect client = X().ClientRect(window);
  EXPECT_EQ(client.Width, 494);
  EXPECT_EQ(client.Height, 162);
  // The caption keeps its size too: as wide as at 96 DPI.
  if (access(WineTahoma, R_OK) != 0) return;
  const std::optional<InkSize> tahoma = InkOfText(X().Connection(), WineTahoma, "Tahoma", 19, "Block");
  ASSERT_TRUE(tahoma);
  EXPECT_NEAR(CaptionInk(window, ButtonsOf(window).Block).Width, tahoma->Width, 1);
}

TEST_F(QuorvexWindow, BlockHasTheFocusAtStartAndEnterRunsIt) {
  const Window window = Start();
  ASSERT_NE(window, None);
  X().Focus(window);
  X().Keys("Return");
  ASSERT_TRUE(CloseNextMessageBox("posix-message-box.png"));
  EXPECT_EQ(Rules(), (SuiteRules{0, 5, 0}));
}

TEST_F(QuorvexWindow, EnterWithCtrlShiftOrAltPressesNothing) {
  const Window window = Start();
  ASSERT_NE(window, None);
  X().Focus(window);
  for (const char* keys : {"ctrl+Return", "shift+Return", "alt+Return"}) {
    SCOPED_TRACE(keys);
    X().Keys(keys);
    EXPECT_FALSE(MessageBoxShown(NoReaction));
  }
  EXPECT_EQ(Rules(), (SuiteRules{0, 0, 0}));
}

TEST_F(QuorvexWindow, TabMovesTheFocusInTabOrder) {
  const Window window = Start();
  ASSERT_NE(window, None);
  X().Focus(window);
  // From Block back to Allow.
  X().Keys("shift+Tab");
  X().Keys("Return");
  ASSERT_TRUE(CloseNextMessageBox());
  EXPECT_EQ(Rules(), (SuiteRules{5, 0, 0})) << "Shift+Tab from Block reaches Allow";

  X().Focus(window);
  X().Keys("Tab");
  X().Keys("Tab");
  X().Keys("Return");
  ASSERT_TRUE(CloseNextMessageBox());
  EXPECT_EQ(Rules(), (SuiteRules{0, 0, 0})) << "Tab twice from Allow reaches Remove";

  X().Focus(window);
  X().Keys("Tab");
  X().Keys("Tab");
  X().Keys("Return");
  ASSERT_TRUE(CloseNextMessageBox());
  EXPECT_EQ(Rules(), (SuiteRules{0, 5, 0})) << "Tab from Remove wraps round to Allow, then Block";
}

TEST_F(QuorvexWindow, EachButtonRunsItsCommandWhereItStands) {
  const Window window = Start();
  ASSERT_NE(window, None);
  const ShownButtons buttons = ButtonsOf(window);

  ClickClient(window, Centre(buttons.Allow));
  ASSERT_TRUE(CloseNextMessageBox());
  EXPECT_EQ(Rules(), (SuiteRules{5, 0, 0}));

  ClickClient(window, Centre(buttons.Block));
  ASSERT_TRUE(CloseNextMessageBox());
  EXPECT_EQ(Rules(), (SuiteRules{0, 5, 0}));

  ClickClient(window, Centre(buttons.Remove));
  ASSERT_TRUE(CloseNextMessageBox({}, "Escape"));
  EXPECT_EQ(Rules(), (SuiteRules{0, 0, 0}));

  // The Allow button is the larger one: its far corner still runs it.
  const ScreenRect& allow = buttons.Allow;
  ClickClient(window, {allow.Left + allow.Width - 2, allow.Top + allow.Height - 2});
  ASSERT_TRUE(CloseNextMessageBox());
  EXPECT_EQ(Rules(), (SuiteRules{5, 0, 0}));
}

TEST_F(QuorvexWindow, ClicksBesideTheButtonsDoNothing) {
  const Window window = Start();
  ASSERT_NE(window, None);
  const auto [allow, block, remove] = ButtonsOf(window);
  const Point beside[] = {
      {allow.Left - 2, Centre(allow).Y},                 // left of Allow
      {allow.Left + allow.Width + 2, Centre(allow).Y},   // between Allow and Block
      {Centre(block).X, block.Top + block.Height + 2},   // below Block (where Allow still reaches)
      {block.Left + block.Width + 2, Centre(block).Y},   // right of Block
      {Centre(remove).X, remove.Top - 2},                // above Remove
      {remove.Left + remove.Width + 2, Centre(remove).Y},  // right of Remove
  };
  for (const Point& p : beside) {
    SCOPED_TRACE(testing::Message() << "(" << p.X << "," << p.Y << ")");
    ClickClient(window, p);
    EXPECT_FALSE(MessageBoxShown(NoReaction));
  }
  EXPECT_EQ(Rules(), (SuiteRules{0, 0, 0}));
}

TEST_F(QuorvexWindow, EscapeKeepsTheWindowAndClosingItEndsTheProgram) {
  const Window window = Start();
  ASSERT_NE(window, None);
  X().Focus(window);
  X().Keys("Escape");
  EXPECT_FALSE(X().WaitUntilGone(window, NoReaction));
  X().Close(window);
  EXPECT_TRUE(X().WaitUntilGone(window, Appear));
  EXPECT_EQ(programs_.back()->WaitForExit(Appear), std::optional<int>(0));
}

TEST_F(QuorvexWindow, UserWithoutWriteAccessGetsTheErrorThenTheAdministratorMessage) {
  const UnprivilegedUser unprivileged = FindUnprivilegedUser();
  if (!unprivileged.user) GTEST_SKIP() << unprivileged.whyNot;
  // Both run the same copy, which the user can reach wherever the build lies:
  // the suite's programs are looked for beside it.
  const ReachableCopy copy({QUORVEX_EXE});
  const std::string program = copy.PathOf(QUORVEX_EXE);

  // An administrator allowed the programs earlier.
  const Window adminWindow = Start(program);
  ASSERT_NE(adminWindow, None);
  ClickClient(adminWindow, Centre(ButtonsOf(adminWindow).Allow));
  ASSERT_TRUE(CloseNextMessageBox());
  X().Close(adminWindow);
  ASSERT_EQ(programs_.back()->WaitForExit(Appear), std::optional<int>(0));
  ASSERT_EQ(Rules(), (SuiteRules{5, 0, 0}));

  // The store is root's: others may read it, not change it.
  chmod(Store().c_str(), 0644);
  const std::string before = StoreListing();

  const Window window = Start(program, copy.OptionsFor(*unprivileged.user));
  ASSERT_NE(window, None);
  ClickClient(window, Centre(ButtonsOf(window).Block));
  EXPECT_TRUE(CloseNextMessageBox("posix-error-box.png")) << "the refused change's own error";
  EXPECT_TRUE(CloseNextMessageBox()) << "then the summary";
  EXPECT_FALSE(MessageBoxShown(NoReaction)) << "and nothing more";
  EXPECT_EQ(StoreListing(), before);
}

}  // namespace
