#include "vcl/Dialogs.h"

#include <utility>

#include "MessageBox.h"

namespace {

// The innermost hold: the program's windows run on one thread.
TMessagesHeld* innermost = nullptr;

}  // namespace

void ShowMessage(const OleString& text) {
  if (innermost != nullptr) {
    innermost->texts_.push_back(text);
    return;
  }
  ShowMessageBox(text);
}

TMessagesHeld::TMessagesHeld() noexcept : outer_(innermost) { innermost = this; }

TMessagesHeld::~TMessagesHeld() {
  innermost = outer_;
  for (const OleString& text : std::exchange(texts_, {})) {
    try {
      ShowMessage(text);
    } catch (...) {
    }
  }
}
