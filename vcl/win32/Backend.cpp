#include "Backend.h"

#include <windows.h>

#include "FormWindow.h"

namespace Backend {

std::unique_ptr<TForm::NativeWindow> CreateNativeWindow(TForm& form, bool onTaskBar) {
  return std::make_unique<FormWindow>(form, onTaskBar);
}

namespace {

// One message of the thread's queue, with the form's dialog keys first.
void Deliver(TForm& mainForm, const MSG& message) {
  // The form may have gone with the last message; look it up afresh.
  FormWindow* native = FormWindow::Of(&mainForm);
  if (native == nullptr || !native->PreTranslate(message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if ((native = FormWindow::Of(&mainForm)) != nullptr) native->TrackFocus();
}

bool Open(const TForm& mainForm) {
  const FormWindow* native = FormWindow::Of(&mainForm);
  return native != nullptr && native->Hwnd() != nullptr;
}

}  // namespace

void RunUntilClosed(TForm& mainForm) {
  FormWindow* native = FormWindow::Of(&mainForm);
  if (native == nullptr) return;
  native->Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) Deliver(mainForm, message);
}

bool ProcessEvents(TForm& mainForm, std::chrono::milliseconds wait) {
  if (!Open(mainForm)) return false;
  // Messages sent from other threads and processes are answered in here as
  // well: a thread that waits this way is never taken for hung.
  (void)MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(wait.count()), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the event loop, which ends on it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    Deliver(mainForm, message);
  }
  return Open(mainForm);
}

void ShowProgramCursor(TCursor cursor) {
  // Over the program's windows from now on (FormWindow answers
  // WM_SETCURSOR), and at once where the mouse is over one of them.
  SetCursor(FormWindow::ShapeOfCursor(cursor));
}

}  // namespace Backend
