#include "Backend.h"

#include <FL/Fl.H>

#include "FormWindow.h"

namespace Backend {

std::unique_ptr<TForm::NativeWindow> CreateNativeWindow(TForm& form, bool onTaskBar) {
  return std::make_unique<FormWindow>(form, onTaskBar);
}

void RunUntilClosed(TForm& mainForm) {
  FormWindow* native = FormWindow::Of(&mainForm);
  if (native == nullptr) return;
  native->Show();
  while (native->Window().shown()) {
    if (Fl::wait() < 0) break;  // the display went away
  }
}

bool ProcessEvents(TForm& mainForm, std::chrono::milliseconds wait) {
  FormWindow* native = FormWindow::Of(&mainForm);
  if (native == nullptr) return false;
  if (Fl::wait(std::chrono::duration<double>(wait).count()) < 0) return false;  // the display went away
  return native->Window().shown();
}

void ShowProgramCursor(TCursor cursor) {
  const Fl_Cursor shape = FormWindow::ShapeOfCursor(cursor);
  for (Fl_Window* window = Fl::first_window(); window != nullptr; window = Fl::next_window(window))
    window->cursor(shape);
  Fl::flush();
}

}  // namespace Backend
