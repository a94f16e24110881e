#include "RunProgram.h"

#include <memory>

#include "vcl/Forms.h"

int RunProgram() {
  auto application = std::make_unique<TApplication>();
  Application = application.get();
  ProgramMain();
  application.reset();
  Application = nullptr;
  return 0;
}
