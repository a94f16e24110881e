// Quorvex.exe started as a user starts it, and what it shows: its main
// window and its message boxes, found through the window functions. The
// Windows tests and the Allow benchmark start and watch it alike.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

class ProgramUnderTest {
 public:
  // `arguments` as they follow the quoted program name on the command line.
  explicit ProgramUnderTest(const std::wstring& executable, const std::wstring& arguments = std::wstring());
  ~ProgramUnderTest();
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // How often the waits below look for the window: often enough for a
  // test, which only needs to see it come. A benchmark timing what takes
  // tens of milliseconds looks every millisecond instead.
  static constexpr std::chrono::milliseconds TestPoll{50};

  DWORD ProcessId() const noexcept { return process_.dwProcessId; }
  // The window with this caption that belongs to the program, once shown.
  HWND WaitForWindow(const std::wstring& caption, std::chrono::milliseconds limit,
                     std::chrono::milliseconds poll = TestPoll) const;
  // A message box (dialog class #32770) of the program, once shown.
  HWND WaitForMessageBox(std::chrono::milliseconds limit, std::chrono::milliseconds poll = TestPoll) const;
  // The exit code once the process has ended within `limit`.
  bool WaitForExit(std::chrono::milliseconds limit, DWORD& exitCode) const;

 private:
  PROCESS_INFORMATION process_{};
};

struct ShownBox {
  std::wstring Title;
  std::wstring Text;
  bool Icon = false;
  HWND Owner = nullptr;
};

// A message box as a user reads it: its title, its text, whether it shows an
// icon, and the window that owns it.
ShownBox ReadMessageBox(HWND box);

std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
// The focused window of the thread that owns `window`.
HWND FocusOfThreadOf(HWND window);
// The child windows in window order (the order Tab follows).
std::vector<HWND> ChildrenInOrder(HWND parent);
// A child's rectangle in its parent's client coordinates.
RECT RectInParent(HWND child);
