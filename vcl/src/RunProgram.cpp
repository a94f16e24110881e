#include "RunProgram.h"

#include <cstdio>
#include <memory>
#include <string>

#include "ErrorText.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

namespace {

constexpr int ProgramFailed = 1;

// Told on stderr first: a box needs the window system that may be what
// failed, and where none can be shown, stderr is all that is left.
void Tell(const OleString& text) noexcept {
  try {
    const OleString title = Application != nullptr ? Application->Title() : OleString();
    const std::string line = ToUtf8(title.empty() ? text : title + OLESTR(": ") + text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  } catch (...) {
  }
  try {
    ShowMessage(text);
  } catch (...) {
  }
}

}  // namespace

int RunProgram() noexcept {
  int status = 0;
  std::unique_ptr<TApplication> application;
  try {
    application = std::make_unique<TApplication>();
    Application = application.get();
    ProgramMain();
  } catch (...) {
    Tell(CurrentErrorText());
    status = ProgramFailed;
  }
  application.reset();
  Application = nullptr;
  return status;
}
