#include "ClickDispatch.h"

#include "ErrorText.h"
#include "vcl/Dialogs.h"

void DispatchClick(TBitBtn& button) noexcept {
  // However the press reached it (a click message another program sent it
  // included), a button that is not enabled runs nothing: its form's
  // command is still under way.
  if (!button.Enabled()) return;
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
