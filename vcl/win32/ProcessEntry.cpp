// The process entry of the library: the application object exists for
// exactly the run of the program block, and stays reachable while it tears
// its forms down.
#include <windows.h>

#include <memory>

#include "vcl/Forms.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  auto application = std::make_unique<TApplication>();
  Application = application.get();
  ProgramMain();
  application.reset();
  Application = nullptr;
  return 0;
}
