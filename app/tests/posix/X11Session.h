// The X display the window test works on, and what a user does and sees
// there: top-level windows found by their title, their geometry, clicks and
// key presses (through xdotool, which types as a keyboard does).
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "process/testing/ChildProcess.h"

struct ScreenRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// What a rectangle of a window shows: one pixel value per point, row by row.
struct WindowPicture {
  int Width = 0, Height = 0;
  std::vector<unsigned long> Pixels;
  unsigned long At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

class X11Session {
 public:
  // $DISPLAY when set, else an Xvfb of our own on a free display.
  X11Session();
  ~X11Session();

  const std::string& DisplayName() const noexcept { return name_; }
  ScreenRect Screen() const;

  // Mapped top-level windows whose title (UTF-8) is `title`.
  std::vector<Window> WindowsTitled(const std::string& title) const;
  // The first such window that appears within `limit`, or None.
  Window WaitForWindow(const std::string& title, std::chrono::milliseconds limit,
                       const std::vector<Window>& ignore = {}) const;
  // Whether the window has gone (unmapped or destroyed) within `limit`.
  bool WaitUntilGone(Window window, std::chrono::milliseconds limit) const;

  // The client area on the screen.
  ScreenRect ClientRect(Window window) const;

  // What the window asks of a window manager.
  struct FrameRequest {
    bool FixedSize = false;  // minimum and maximum size given and equal
    int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
    bool MotifHints = false;  // _MOTIF_WM_HINTS present with functions
    unsigned long MotifFunctions = 0;
    bool Icon = false;  // _NET_WM_ICON or an icon pixmap in WM_HINTS
  };
  FrameRequest FrameRequestOf(Window window) const;

  void Focus(Window window) const;
  void ClickAt(int x, int y) const;
  void Keys(const std::string& keys) const;  // xdotool key names, e.g. "shift+Tab"
  // Asks the window to close, as its close box does.
  void Close(Window window) const;
  // Saves a picture of one window (or of the whole screen for None).
  bool Screenshot(Window window, const std::string& file) const;
  // What the window shows in `area` (client coordinates); empty if it cannot be read.
  WindowPicture Grab(Window window, const ScreenRect& area) const;

  // The cursor as the screen shows it with the pointer moved to (x, y), in
  // ARGB pixels row by row; empty if it cannot be read.
  std::vector<unsigned long> CursorAt(int x, int y) const;
  // A plain window over `area` of the screen while the returned value lives,
  // as another program's window covers part of the screen.
  std::shared_ptr<void> Cover(const ScreenRect& area) const;

  // The desktop's settings for programs (the X resources, as xrdb keeps
  // them), read by each program when it connects.
  std::string DesktopResources() const;
  void SetDesktopResources(const std::string& resources) const;

  Display* Connection() const noexcept { return display_; }

 private:
  void Xdotool(const std::vector<std::string>& args) const;
  std::string name_;
  std::unique_ptr<ChildProcess> server_;
  Display* display_ = nullptr;
};
