#include "Display.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <FL/Fl.H>
#include <FL/x.H>

namespace {

// What FLTK sets up before it opens a display itself; handed an open one, it
// leaves these to its caller. The locale and its modifiers choose the input
// method FLTK connects to.
void PrepareAsFltkDoes() {
  std::setlocale(LC_CTYPE, "");
  XSetLocaleModifiers("");
}

// An X error (a request about a window that has just gone) is worth a
// warning, not the end of the program, which is what Xlib's own handler makes
// of it.
int WarnOfXError(Display* display, XErrorEvent* error) {
  char text[128] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  Fl::warning("X error: %s (request %d, resource 0x%lx)", text, error->request_code, error->resourceid);
  return 0;
}

// The display went away under the program: nothing more can be shown.
int EndOnLostDisplay(Display*) {
  Fl::fatal("X I/O error");
  return 0;
}

}  // namespace

void OpenDisplay() {
  if (fl_display != nullptr) return;
  // Opened here rather than by FLTK, which ends the process when that fails;
  // and handed to FLTK as it is: closing it and letting FLTK connect again
  // would let a server without other clients reset in between (as one from
  // xvfb-run does), and FLTK's own connection would then be refused.
  PrepareAsFltkDoes();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    throw std::runtime_error(std::string("Cannot open display \"") + XDisplayName(nullptr) + "\"");
  XSetErrorHandler(WarnOfXError);
  XSetIOErrorHandler(EndOnLostDisplay);
  fl_open_display(display);
}

int DesktopDpi() {
  constexpr int Designed = 96;
  OpenDisplay();
  const char* setting = XGetDefault(fl_display, "Xft", "dpi");
  if (setting == nullptr) return Designed;
  const double dpi = std::strtod(setting, nullptr);
  return dpi >= 1 && dpi < 10000 ? static_cast<int>(std::lround(dpi)) : Designed;
}
