#include "ClickDispatch.h"

#include <exception>

#include "ole/Errors.h"
#include "vcl/Dialogs.h"

namespace {

OleString MessageOf(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
  return FromUtf8(error.what());
}

}  // namespace

void DispatchClick(TBitBtn& button) noexcept {
  try {
    try {
      button.Click();
    } catch (const std::exception& error) {
      ShowMessage(MessageOf(error));
    } catch (...) {
      ShowMessage(OLESTR("Unknown error"));
    }
  } catch (...) {
    // Showing the error failed as well (out of memory, no display): nothing
    // is left that could tell the user, and the event loop must go on.
  }
}
