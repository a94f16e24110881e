// The program as a user meets it on an X display: started as a real
// process over a rule store of its own, found by its caption, driven by
// mouse and keyboard; what it did is read back with fwstore.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TextInk.h"
#include "X11Session.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* Caption = "Velmora - Allow or Block through firewall";
constexpr const char* BoxTitle = "Quorvex";  // the application's title: the executable's name
constexpr auto Appear = 20s;
constexpr auto NoReaction = 1500ms;  // how long a click that hits nothing is watched

struct Point {
  int X, Y;
};
// Client coordinates of the buttons: left, top, width, height.
constexpr ScreenRect AllowRect{50, 32, 100, 100};
constexpr ScreenRect BlockRect{200, 32, 96, 96};
constexpr ScreenRect RemoveRect{350, 32, 96, 96};
constexpr Point Centre(const ScreenRect& r) { return {r.Left + r.Width / 2, r.Top + r.Height / 2}; }
// FLTK draws a button's caption inside its raised frame and dotted focus box.
constexpr int CaptionInset = 5;
constexpr const char* WineTahoma = "/usr/share/wine/fonts/tahoma.ttf";

// One line of `fwstore list`, by column name.
using Row = std::map<std::string, std::string>;

struct SuiteRules {
  int Allowing = 0;
  int Blocking = 0;
  int Other = 0;  // rules of anyone else
  bool operator==(const SuiteRules&) const = default;
};

void PrintTo(const SuiteRules& r, std::ostream* os) {
  *os << "{allow " << r.Allowing << ", block " << r.Blocking << ", other " << r.Other << "}";
}

class QuorvexWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = new X11Session(); }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }

  void SetUp() override {
    char pattern[] = "/tmp/quorvex-window-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    store_ = (folder_ / "rules.db").string();
    fs::create_directories(ScreenshotFolder());
  }

  void TearDown() override {
    program_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  static const X11Session& X() { return *session_; }
  static std::string ScreenshotFolder() { return QUORVEX_SCREENSHOT_DIR; }

  // Starts the program and waits for its window.
  Window Start(std::optional<RunAs> user = std::nullopt) {
    std::map<std::string, std::string> environment{{"FWSTORE_PATH", store_},
                                                    {"DISPLAY", X().DisplayName()},
                                                    {"HOME", folder_.string()}};
    if (user) {
      // Another user cannot read our X cookie; hand it a copy of its own.
      if (const char* cookie = std::getenv("XAUTHORITY"); cookie != nullptr && fs::exists(cookie)) {
        const fs::path copy = folder_ / "Xauthority";
        fs::copy_file(cookie, copy, fs::copy_options::overwrite_existing);
        chown(copy.c_str(), user->User, user->Group);
        environment["XAUTHORITY"] = copy.string();
      }
    }
    program_ = std::make_unique<ChildProcess>(std::vector<std::string>{QUORVEX_EXE}, environment, user);
    const Window window = X().WaitForWindow(Caption, Appear);
    if (window == None) ADD_FAILURE() << "no window titled \"" << Caption << "\"";
    return window;
  }

  void ClickClient(Window window, Point p) {
    const ScreenRect client = X().ClientRect(window);
    X().ClickAt(client.Left + p.X, client.Top + p.Y);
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
  InkSize CaptionInk(Window window, const ScreenRect& button) {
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
    const Captured listing = RunAndCapture({FWSTORE_EXE, "list"}, {{"FWSTORE_PATH", store_}});
    EXPECT_EQ(listing.ExitStatus, 0) << "fwstore list failed";
    return listing.Output;
  }

  SuiteRules Rules() {
    std::istringstream lines(StoreListing());
    std::string line;
    std::vector<std::string> header;
    SuiteRules rules;
    while (std::getline(lines, line)) {
      std::vector<std::string> fields;
      std::istringstream cells(line);
      std::string cell;
      while (std::getline(cells, cell, '\t')) fields.push_back(cell);
      if (line.size() > 0 && line.back() == '\t') fields.push_back("");
      if (header.empty()) {
        header = fields;
        continue;
      }
      Row row;
      for (size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
      if (row["Grouping"] != "Velmora 2000")
        ++rules.Other;
      else if (row["Action"] == "1")
        ++rules.Allowing;
      else if (row["Action"] == "0")
        ++rules.Blocking;
    }
    return rules;
  }

  static X11Session* session_;
  fs::path folder_;
  std::string store_;
  std::unique_ptr<ChildProcess> program_;
};

X11Session* QuorvexWindow::session_ = nullptr;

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
  ScreenRect Rect;
};
constexpr ButtonCaption Captions[] = {{"Allow", AllowRect}, {"Block", BlockRect}, {"Remove", RemoveRect}};

TEST_F(QuorvexWindow, DrawsTheButtonCaptionsInTahomaOf19Pixels) {
  if (access(WineTahoma, R_OK) != 0) GTEST_SKIP() << WineTahoma << " missing (package fonts-wine)";
  const Window window = Start();
  ASSERT_NE(window, None);
  for (const ButtonCaption& caption : Captions) {
    SCOPED_TRACE(caption.Text);
    const std::optional<InkSize> tahoma = InkOfText(X().Connection(), WineTahoma, "Tahoma", 19, caption.Text);
    ASSERT_TRUE(tahoma) << "Tahoma cannot be opened from " << WineTahoma;
    const InkSize shown = CaptionInk(window, caption.Rect);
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
  EXPECT_NEAR(CaptionInk(window, BlockRect).Width, tahoma->Width, 1);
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

  ClickClient(window, Centre(AllowRect));
  ASSERT_TRUE(CloseNextMessageBox());
  EXPECT_EQ(Rules(), (SuiteRules{5, 0, 0}));

  ClickClient(window, Centre(BlockRect));
  ASSERT_TRUE(CloseNextMessageBox());
  EXPECT_EQ(Rules(), (SuiteRules{0, 5, 0}));

  ClickClient(window, Centre(RemoveRect));
  ASSERT_TRUE(CloseNextMessageBox({}, "Escape"));
  EXPECT_EQ(Rules(), (SuiteRules{0, 0, 0}));

  // The Allow button is the larger one: its far corner still runs it.
  ClickClient(window, {AllowRect.Left + AllowRect.Width - 2, AllowRect.Top + AllowRect.Height - 2});
  ASSERT_TRUE(CloseNextMessageBox());
  EXPECT_EQ(Rules(), (SuiteRules{5, 0, 0}));
}

TEST_F(QuorvexWindow, ClicksBesideTheButtonsDoNothing) {
  const Window window = Start();
  ASSERT_NE(window, None);
  const Point beside[] = {
      {AllowRect.Left - 2, 82},                        // left of Allow
      {AllowRect.Left + AllowRect.Width + 2, 82},      // between Allow and Block
      {248, BlockRect.Top + BlockRect.Height + 2},     // below Block (where Allow still reaches)
      {BlockRect.Left + BlockRect.Width + 2, 80},      // right of Block
      {398, RemoveRect.Top - 2},                       // above Remove
      {RemoveRect.Left + RemoveRect.Width + 2, 80},    // right of Remove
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
  EXPECT_EQ(program_->WaitForExit(Appear), std::optional<int>(0));
}

TEST_F(QuorvexWindow, UserWithoutWriteAccessGetsTheErrorThenTheAdministratorMessage) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);

  // An administrator allowed the programs earlier.
  const Window adminWindow = Start();
  ASSERT_NE(adminWindow, None);
  ClickClient(adminWindow, Centre(AllowRect));
  ASSERT_TRUE(CloseNextMessageBox());
  X().Close(adminWindow);
  ASSERT_EQ(program_->WaitForExit(Appear), std::optional<int>(0));
  ASSERT_EQ(Rules(), (SuiteRules{5, 0, 0}));

  // The store is root's: others may read it, not change it.
  chmod(folder_.c_str(), 0755);
  chmod(store_.c_str(), 0644);
  const std::string before = StoreListing();

  const Window window = Start(RunAs{nobody->pw_uid, nobody->pw_gid});
  ASSERT_NE(window, None);
  ClickClient(window, Centre(BlockRect));
  EXPECT_TRUE(CloseNextMessageBox("posix-error-box.png")) << "the refused change's own error";
  EXPECT_TRUE(CloseNextMessageBox()) << "then the summary";
  EXPECT_FALSE(MessageBoxShown(NoReaction)) << "and nothing more";
  EXPECT_EQ(StoreListing(), before);
}

}  // namespace
