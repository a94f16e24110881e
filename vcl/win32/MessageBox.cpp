// ShowMessage over Win32: the system's message box, modal to the main window.
#include <windows.h>

#include "FormWindow.h"
#include "MessageBox.h"
#include "vcl/Forms.h"

void ShowMessageBox(const OleString& text) {
  const TForm* mainForm = Application != nullptr ? Application->MainForm() : nullptr;
  const FormWindow* owner = FormWindow::Of(mainForm);
  const OleString title = Application != nullptr ? Application->Title() : OleString();
  // MB_OK alone: no icon and no sound beyond the default.
  MessageBoxW(owner != nullptr ? owner->Hwnd() : nullptr, text.c_str(), title.c_str(), MB_OK);
}
