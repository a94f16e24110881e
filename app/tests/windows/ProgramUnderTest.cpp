/*
 * Starts a program and finds its windows from outside, by polling the top-level windows for ones
 * that belong to its process id. The object owns the process and thread handles, and a program
 * still running when it is destroyed is terminated. The free functions read texts, classes, focus
 * and positions from window handles, and ReadMessageBox combines them into a description of one
 * box.
 */
#include "ProgramUnderTest.h"

#include <stdexcept>
#include <thread>

namespace {

// What to look for and, after a pass, what was found. Title points to the caller's string, which
// has to outlive the search.
struct Search {
  DWORD ProcessId;
  const wchar_t* ClassName;  // null: any
  const std::wstring* Title;
  HWND Found = nullptr;
};

// Returning TRUE continues the enumeration and FALSE ends it, so the first match is kept. The
// cheap checks come first; reading the title sends messages to the window.
BOOL CALLBACK MatchTopLevel(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.ProcessId || !IsWindowVisible(window)) return TRUE;
  if (search.ClassName != nullptr && ClassName(window) != search.ClassName) return TRUE;
  if (search.Title != nullptr && WindowText(window) != *search.Title) return TRUE;
  search.Found = window;
  return FALSE;
}

HWND WaitForTopLevel(Search search, std::chrono::milliseconds limit, std::chrono::milliseconds poll) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Looks at least once, even with a zero limit.
  do {
    search.Found = nullptr;
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    if (search.Found != nullptr) return search.Found;
    std::this_thread::sleep_for(poll);
  } while (std::chrono::steady_clock::now() < deadline);
  return nullptr;
}

}  // namespace

ProgramUnderTest::ProgramUnderTest(const std::wstring& executable, const std::wstring& arguments) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // The quotes keep a path with spaces together as the program's first argument.
  std::wstring commandLine = L"\"" + executable + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant.
  if (!CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process_))
    throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
  // Returns once the program waits for input, or after 20 seconds; the window searches do their
  // own waiting after that.
  WaitForInputIdle(process_.hProcess, 20000);
}

ProgramUnderTest::~ProgramUnderTest() {
  if (process_.hProcess == nullptr) return;
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 1);
    // Termination is only started by the call above, so this waits for the process to be really
    // gone.
    WaitForSingleObject(process_.hProcess, 10000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

HWND ProgramUnderTest::WaitForWindow(const std::wstring& caption, std::chrono::milliseconds limit,
                                     std::chrono::milliseconds poll) const {
  // FindWindowW answers for any process; the search checks it is ours.
  return WaitForTopLevel({process_.dwProcessId, nullptr, &caption}, limit, poll);
}

HWND ProgramUnderTest::WaitForMessageBox(std::chrono::milliseconds limit, std::chrono::milliseconds poll) const {
  // #32770 is the system's dialog class, so other standard dialogs of the program match as well.
  return WaitForTopLevel({process_.dwProcessId, L"#32770", nullptr}, limit, poll);
}

bool ProgramUnderTest::WaitForExit(std::chrono::milliseconds limit, DWORD& exitCode) const {
  // Both a timeout and a failed wait return false and leave exitCode untouched.
  if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return false;
  return GetExitCodeProcess(process_.hProcess, &exitCode) != 0;
}

std::wstring WindowText(HWND window) {
  // WM_GETTEXT rather than GetWindowTextW: the latter does not read the
  // text of another process's controls.
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  // The buffer size passed to WM_GETTEXT includes the terminating null, while the returned count
  // does not. For "Open" that is 4, a buffer of 5, and 4 copied. Resizing to the count also covers
  // a text that shrank in between.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const auto copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(copied));
  return text;
}

std::wstring ClassName(HWND window) {
  wchar_t name[256] = {};
  const int length = GetClassNameW(window, name, 256);
  return std::wstring(name, static_cast<size_t>(length > 0 ? length : 0));
}

HWND FocusOfThreadOf(HWND window) {
  GUITHREADINFO info{};
  // GetGUIThreadInfo fails unless the size is set.
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::vector<HWND> ChildrenInOrder(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

RECT RectInParent(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // Maps the rectangle's two corners from screen to parent client coordinates. With the parent's
  // client origin at (100, 200), a child at (110, 220) to (160, 240) becomes (10, 20) to (60, 40).
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

ShownBox ReadMessageBox(HWND box) {
  ShownBox shown{WindowText(box), {}, false, GetWindow(box, GW_OWNER)};
  for (HWND child : ChildrenInOrder(box)) {
    if (ClassName(child) != L"Static" || !IsWindowVisible(child)) continue;
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    // Icon and text are both Static controls; the type bits of the style tell them apart. If
    // several hold text, the last one in order is kept.
    if ((style & SS_TYPEMASK) == SS_ICON)
      shown.Icon = shown.Icon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
    else if (const std::wstring text = WindowText(child); !text.empty())
      shown.Text = text;
  }
  return shown;
}
