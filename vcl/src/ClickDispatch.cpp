#include "ClickDispatch.h"

#include "ErrorText.h"
#include "vcl/Dialogs.h"

void DispatchClick(TBitBtn& button) noexcept {
  try {
    try {
      button.Click();
    } catch (...) {
      ShowMessage(CurrentErrorText());
    }
  } catch (...) {
    // Showing the error failed as well (out of memory, no display): nothing
    // is left that could tell the user, and the event loop must go on.
  }
}
