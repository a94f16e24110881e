// Owners of the Win32 handles the window layer takes.
#pragma once

#include <windows.h>

#include "base/Unique.h"

struct FontTraits {
  using type = HFONT;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& font) noexcept {
    if (font) DeleteObject(font);
  }
};
using FontHandle = Unique<FontTraits>;

// A window the user closed is already gone; only a live one is destroyed.
struct WindowTraits {
  using type = HWND;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& window) noexcept {
    if (window && IsWindow(window)) DestroyWindow(window);
  }
};
using WindowHandle = Unique<WindowTraits>;

// The screen's device context, as GetDC(nullptr) lends it.
struct ScreenDcTraits {
  using type = HDC;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& dc) noexcept {
    if (dc) ReleaseDC(nullptr, dc);
  }
};
using ScreenDc = Unique<ScreenDcTraits>;
