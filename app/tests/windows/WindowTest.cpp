// The program as a user meets it on Windows (here under Wine): started as a
// process, found by its caption, examined and driven through the window
// functions.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "FontReport.h"
#include "MessageBoxes.h"
#include "ProgramUnderTest.h"
#include "base/UnderWine.h"
#include "Screenshot.h"

namespace {

using namespace std::chrono_literals;

const std::wstring Caption = L"Velmora - Allow or Block through firewall";
const std::wstring BoxTitle = L"Quorvex";  // the application's title: the executable's name
constexpr auto Appear = 20s;
constexpr auto NoReaction = 1500ms;

struct ExpectedButton {
  const wchar_t* Caption;
  RECT Rect;  // left, top, right, bottom in the client area
  const wchar_t* Success;
};
const ExpectedButton Buttons[] = {
    {L"Allow", {50, 32, 150, 132}, L"OK, Allowed."},
    {L"Block", {200, 32, 296, 128}, L"OK, Blocked."},
    {L"Remove", {350, 32, 446, 128}, L"OK, Removed."},
};

std::wstring BesideThisProgram(const wchar_t* relative) {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of(L"\\/") + 1) + relative;
}

const std::wstring Administrator = L"This program must be run as administrator.";

// The box of a failing firewall operation: "EOleException <message> <code>"
// or "<error type>:<message>", whatever the system's objects reported.
bool IsFirewallErrorBox(const std::wstring& text) {
  return text.rfind(L"EOleException ", 0) == 0 || text.rfind(L"EOleSysError:", 0) == 0 ||
         text.rfind(L"EOleError:", 0) == 0;
}

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) narrow += c < 128 ? static_cast<char>(c) : '?';
  return narrow;
}

class QuorvexWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDirectoryW(BesideThisProgram(L"..\\screenshots").c_str(), nullptr);
    program_ = std::make_unique<ProgramUnderTest>(BesideThisProgram(L"Quorvex.exe"));
    main_ = program_->WaitForWindow(Caption, Appear);
    ASSERT_NE(main_, nullptr) << "no window titled \"" << Narrow(Caption) << "\"";
    for (HWND child : ChildrenInOrder(main_)) buttons_.push_back(child);
    ASSERT_EQ(buttons_.size(), 3u);
  }

  HWND Button(const wchar_t* caption) const {
    for (HWND button : buttons_)
      if (WindowText(button) == caption) return button;
    return nullptr;
  }

  // Every box the command shows, in turn, each closed with Enter once read;
  // the i-th pictured, with the main window, in screenshots[i].
  std::vector<ShownBox> CloseMessageBoxes(std::initializer_list<const wchar_t*> screenshots = {}) {
    std::vector<std::wstring> files;
    for (const wchar_t* screenshot : screenshots) files.push_back(BesideThisProgram(screenshot));
    return ::CloseMessageBoxes(*program_, main_, Appear, NoReaction, files);
  }

  // Against the system's own firewall objects a command shows its success
  // message, or the failing operation's error box and then the
  // administrator message, as the rights the test runs with decide. Wine's
  // own objects cannot do the job, so under Wine it is always the latter.
  static void ExpectSummary(const std::vector<ShownBox>& shown, const wchar_t* success) {
    const std::vector<std::wstring> texts = TextsOf(shown);
    if (texts.size() == 1 && !UnderWine()) {
      EXPECT_EQ(texts.front(), success);
      return;
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(IsFirewallErrorBox(texts.front())) << Narrow(texts.front());
    EXPECT_EQ(texts.back(), Administrator);
  }

  void PressKey(HWND target, WPARAM key) { PostMessageW(target, WM_KEYDOWN, key, 1); }

  std::unique_ptr<ProgramUnderTest> program_;
  HWND main_ = nullptr;
  std::vector<HWND> buttons_;
};

TEST_F(QuorvexWindow, HasADialogFrameWithoutIconAndTheDesignedClientArea) {
  RECT client;
  GetClientRect(main_, &client);
  EXPECT_EQ(client.right - client.left, 494);
  EXPECT_EQ(client.bottom - client.top, 162);

  const LONG style = GetWindowLongW(main_, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  const LONG exStyle = GetWindowLongW(main_, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME) << "keeps the title bar free of an icon";
  EXPECT_TRUE(exStyle & WS_EX_APPWINDOW) << "the main form is on the taskbar";
  EXPECT_FALSE(exStyle & WS_EX_CONTEXTHELP);

  EXPECT_EQ(SendMessageW(main_, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_EQ(SendMessageW(main_, WM_GETICON, ICON_SMALL, 0), 0);

  // The client area, away from the buttons, shows the button-face colour.
  POINT free{10, 10};
  ClientToScreen(main_, &free);
  const HDC screen = GetDC(nullptr);
  const COLORREF seen = GetPixel(screen, free.x, free.y);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(seen, GetSysColor(COLOR_BTNFACE));

  EXPECT_TRUE(SaveScreenshotOf({main_}, BesideThisProgram(L"..\\screenshots\\windows-main-window.bmp")));
}

TEST_F(QuorvexWindow, StartsCentredOnTheVirtualDesktop) {
  RECT window;
  GetWindowRect(main_, &window);
  const int width = window.right - window.left, height = window.bottom - window.top;
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  int expectedLeft = left + GetSystemMetrics(SM_CXVIRTUALSCREEN) / 2 - width / 2;
  int expectedTop = top + GetSystemMetrics(SM_CYVIRTUALSCREEN) / 2 - height / 2;
  if (expectedLeft < left) expectedLeft = left;
  if (expectedTop < top) expectedTop = top;
  EXPECT_EQ(window.left, expectedLeft);
  EXPECT_EQ(window.top, expectedTop);
}

TEST_F(QuorvexWindow, ButtonsStandWhereDesignedInTabOrder) {
  // Window order is tab order: Allow, Block, Remove.
  ASSERT_EQ(buttons_.size(), std::size(Buttons));
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const ExpectedButton& expected = Buttons[i];
    SCOPED_TRACE(Narrow(expected.Caption));
    HWND button = buttons_[i];
    EXPECT_EQ(ClassName(button), L"Button");
    EXPECT_EQ(WindowText(button), expected.Caption);
    const RECT rect = RectInParent(button);
    EXPECT_EQ(rect.left, expected.Rect.left);
    EXPECT_EQ(rect.top, expected.Rect.top);
    EXPECT_EQ(rect.right, expected.Rect.right);
    EXPECT_EQ(rect.bottom, expected.Rect.bottom);
    const LONG style = GetWindowLongW(button, GWL_STYLE);
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_TRUE(style & WS_VISIBLE);
    const LONG type = style & BS_TYPEMASK;
    EXPECT_TRUE(type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) << "a push button, without picture";

    // What a click there hits: the button at its centre, the form just beside it.
    const POINT centre{(expected.Rect.left + expected.Rect.right) / 2, (expected.Rect.top + expected.Rect.bottom) / 2};
    EXPECT_EQ(ChildWindowFromPoint(main_, centre), button);
    EXPECT_EQ(ChildWindowFromPoint(main_, POINT{expected.Rect.right + 1, centre.y}), main_);
    EXPECT_EQ(ChildWindowFromPoint(main_, POINT{centre.x, expected.Rect.bottom + 1}), main_);
  }
}

// The font a window of the program answers WM_GETFONT with, described by
// a hook running in the program's own thread.
class FontReader {
 public:
  explicit FontReader(HWND anyWindowOfTheThread) {
    memory_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(FontReport), FontReportMemory);
    module_ = LoadLibraryW(BesideThisProgram(L"font_report_hook.dll").c_str());
    const auto procedure = module_ != nullptr ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(
                                                    GetProcAddress(module_, FontReportHookName)))
                                              : nullptr;
    if (memory_ != nullptr && procedure != nullptr)
      hook_ = SetWindowsHookExW(WH_CALLWNDPROC, procedure, module_,
                                GetWindowThreadProcessId(anyWindowOfTheThread, nullptr));
  }
  ~FontReader() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    if (module_ != nullptr) FreeLibrary(module_);
    if (memory_ != nullptr) CloseHandle(memory_);
  }
  bool Ready() const { return hook_ != nullptr; }

  FontReport Read(HWND window) const {
    FontReport report{};
    if (auto* shared = static_cast<FontReport*>(MapViewOfFile(memory_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof report))) {
      *shared = FontReport{};
      SendMessageW(window, RegisterWindowMessageW(FontReportRequest), 0, 0);
      report = *shared;
      UnmapViewOfFile(shared);
    }
    return report;
  }

 private:
  HANDLE memory_ = nullptr;
  HMODULE module_ = nullptr;
  HHOOK hook_ = nullptr;
};

TEST_F(QuorvexWindow, WindowAndButtonsUseTahomaOfHeightMinus19) {
  const FontReader fonts(main_);
  ASSERT_TRUE(fonts.Ready()) << "the font hook could not be set";
  std::vector<HWND> windows{main_};
  windows.insert(windows.end(), buttons_.begin(), buttons_.end());
  for (HWND window : windows) {
    SCOPED_TRACE(Narrow(WindowText(window)));
    const FontReport report = fonts.Read(window);
    ASSERT_TRUE(report.Valid) << "no font";
    const LOGFONTW& description = report.Font;
    EXPECT_EQ(std::wstring(description.lfFaceName), L"Tahoma");
    EXPECT_EQ(description.lfHeight, -19);
    EXPECT_EQ(description.lfWeight, FW_NORMAL);
    EXPECT_FALSE(description.lfItalic);
    EXPECT_FALSE(description.lfUnderline);
    EXPECT_EQ(description.lfCharSet, DEFAULT_CHARSET);
  }
}

TEST_F(QuorvexWindow, KeepsItsSizeWhenMovedToAMonitorOfAnotherDpi) {
  RECT before;
  GetWindowRect(main_, &before);
  RECT suggested{before.left, before.top, before.left + 2 * (before.right - before.left),
                 before.top + 2 * (before.bottom - before.top)};
  SendMessageW(main_, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  RECT after;
  GetWindowRect(main_, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  RECT client;
  GetClientRect(main_, &client);
  EXPECT_EQ(client.right, 494);
  EXPECT_EQ(client.bottom, 162);
}

TEST_F(QuorvexWindow, BlockHasTheFocusAndEnterRunsIt) {
  HWND block = Button(L"Block");
  ASSERT_EQ(FocusOfThreadOf(main_), block);
  EXPECT_EQ(GetWindowLongW(block, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON) << "the focused button looks default";
  PressKey(block, VK_RETURN);
  // Under Wine, whose firewall objects cannot do the job, these are the
  // error box and the administrator box.
  const std::vector<ShownBox> shown = CloseMessageBoxes(
      {L"..\\screenshots\\windows-block-box-1.bmp", L"..\\screenshots\\windows-block-box-2.bmp"});
  ASSERT_FALSE(shown.empty());
  for (const ShownBox& box : shown) {
    SCOPED_TRACE(Narrow(box.Text));
    EXPECT_EQ(box.Title, BoxTitle);
    EXPECT_FALSE(box.Icon);
    EXPECT_EQ(box.Owner, main_) << "modal to the main window";
  }
  ExpectSummary(shown, L"OK, Blocked.");
}

// Holds modifier keys down in the program's keyboard state: attached to its
// thread, the test shares that state and can set it.
class HeldKeys {
 public:
  HeldKeys(HWND window, std::initializer_list<BYTE> keys)
      : other_(GetWindowThreadProcessId(window, nullptr)),
        attached_(AttachThreadInput(GetCurrentThreadId(), other_, TRUE) != FALSE) {
    GetKeyboardState(saved_);
    BYTE state[256];
    std::copy(std::begin(saved_), std::end(saved_), state);
    for (BYTE key : keys) state[key] |= 0x80;
    SetKeyboardState(state);
  }
  ~HeldKeys() {
    SetKeyboardState(saved_);
    if (attached_) AttachThreadInput(GetCurrentThreadId(), other_, FALSE);
  }
  bool Attached() const { return attached_; }

 private:
  DWORD other_;
  bool attached_;
  BYTE saved_[256] = {};
};

TEST_F(QuorvexWindow, EnterWithShiftCtrlOrAltPressesNothing) {
  HWND block = Button(L"Block");
  for (BYTE modifier : {BYTE{VK_SHIFT}, BYTE{VK_CONTROL}, BYTE{VK_MENU}}) {
    SCOPED_TRACE(static_cast<int>(modifier));
    {
      HeldKeys held(main_, {modifier});
      ASSERT_TRUE(held.Attached());
      PressKey(block, VK_RETURN);
      EXPECT_EQ(program_->WaitForMessageBox(NoReaction), nullptr);
    }
  }
  // And without them, it does.
  PressKey(block, VK_RETURN);
  EXPECT_FALSE(CloseMessageBoxes().empty());
}

TEST_F(QuorvexWindow, TabMovesTheFocusInTabOrderAndWrapsRound) {
  ASSERT_EQ(FocusOfThreadOf(main_), Button(L"Block"));
  PressKey(Button(L"Block"), VK_TAB);
  for (int i = 0; i < 100 && FocusOfThreadOf(main_) != Button(L"Remove"); ++i) Sleep(20);
  EXPECT_EQ(FocusOfThreadOf(main_), Button(L"Remove"));
  PressKey(Button(L"Remove"), VK_TAB);
  for (int i = 0; i < 100 && FocusOfThreadOf(main_) != Button(L"Allow"); ++i) Sleep(20);
  EXPECT_EQ(FocusOfThreadOf(main_), Button(L"Allow"));
  EXPECT_EQ(GetWindowLongW(Button(L"Allow"), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongW(Button(L"Block"), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  {
    HeldKeys shift(main_, {VK_SHIFT});
    ASSERT_TRUE(shift.Attached());
    PressKey(Button(L"Allow"), VK_TAB);
    for (int i = 0; i < 100 && FocusOfThreadOf(main_) != Button(L"Remove"); ++i) Sleep(20);
  }
  EXPECT_EQ(FocusOfThreadOf(main_), Button(L"Remove")) << "Shift+Tab goes back, round the end";
}

TEST_F(QuorvexWindow, EachButtonAnswersWithItsBoxes) {
  for (const ExpectedButton& expected : Buttons) {
    SCOPED_TRACE(Narrow(expected.Caption));
    PostMessageW(Button(expected.Caption), BM_CLICK, 0, 0);
    ExpectSummary(CloseMessageBoxes(), expected.Success);
  }
}

TEST_F(QuorvexWindow, ClosingTheWindowEndsTheProgramWithExitCodeZero) {
  PostMessageW(main_, WM_CLOSE, 0, 0);
  DWORD exitCode = 1;
  ASSERT_TRUE(program_->WaitForExit(Appear, exitCode));
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
