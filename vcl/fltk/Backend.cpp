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

}  // namespace Backend
