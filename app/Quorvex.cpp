// The program block: one main window, run until the user closes it.
#include "MainForm.h"
#include "vcl/Forms.h"

void ProgramMain() {
  Application->Initialize();
  Application->MainFormOnTaskBar = true;
  Application->CreateForm(MainForm);
  Application->Run();
}
