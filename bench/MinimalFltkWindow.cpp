// The least an FLTK program does to put a window on the screen: the baseline
// that the program's own start-up is measured against. The caption comes from
// the build so that the benchmark can recognise the window.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>

int main() {
  Fl_Window window(494, 162, MINIMAL_WINDOW_CAPTION);
  window.end();
  window.show();
  return Fl::run();
}
