#include "Backend.h"

#include <windows.h>

#include "FormWindow.h"

namespace Backend {

std::unique_ptr<TForm::NativeWindow> CreateNativeWindow(TForm& form, bool onTaskBar) {
  return std::make_unique<FormWindow>(form, onTaskBar);
}

void RunUntilClosed(TForm& mainForm) {
  FormWindow* native = FormWindow::Of(&mainForm);
  if (native == nullptr) return;
  native->Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The form may have gone with the last message; look it up afresh.
    native = FormWindow::Of(&mainForm);
    if (native == nullptr || !native->PreTranslate(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if ((native = FormWindow::Of(&mainForm)) != nullptr) native->TrackFocus();
  }
}

}  // namespace Backend
