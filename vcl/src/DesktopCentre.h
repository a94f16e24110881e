// Where a window centred on the desktop goes: the desktop is the rectangle
// spanning all monitors, so with several monitors the window may straddle two.
#pragma once

struct DesktopRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

struct WindowOrigin {
  int Left = 0;
  int Top = 0;
  bool operator==(const WindowOrigin&) const = default;
};

// Integer halves; a window larger than the desktop keeps its title bar on it
// by starting at the desktop's left and top edges.
constexpr WindowOrigin CentredOrigin(const DesktopRect& desktop, int windowWidth, int windowHeight) noexcept {
  WindowOrigin origin{desktop.Left + desktop.Width / 2 - windowWidth / 2,
                      desktop.Top + desktop.Height / 2 - windowHeight / 2};
  if (origin.Left < desktop.Left) origin.Left = desktop.Left;
  if (origin.Top < desktop.Top) origin.Top = desktop.Top;
  return origin;
}
