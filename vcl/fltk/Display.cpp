#include "Display.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <FL/Fl.H>
#include <FL/x.H>

void OpenDisplay() {
  if (fl_display != nullptr) return;
  // FLTK opens the display with its own error handlers and locale, and
  // ends the process when that fails; a first look finds out without it.
  Display* probe = XOpenDisplay(nullptr);
  if (probe == nullptr) throw std::runtime_error(std::string("Cannot open display \"") + XDisplayName(nullptr) + "\"");
  XCloseDisplay(probe);
  fl_open_display();
}

int DesktopDpi() {
  constexpr int Designed = 96;
  OpenDisplay();
  const char* setting = XGetDefault(fl_display, "Xft", "dpi");
  if (setting == nullptr) return Designed;
  const double dpi = std::strtod(setting, nullptr);
  return dpi >= 1 && dpi < 10000 ? static_cast<int>(std::lround(dpi)) : Designed;
}
