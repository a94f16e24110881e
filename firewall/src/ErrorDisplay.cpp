#include "firewall/ErrorDisplay.h"

#include <exception>
#include <new>

#include "base/UpperHex.h"
#include "ole/Errors.h"
#include "vcl/Dialogs.h"

namespace {

// No prefix and no leading zeros: an access-denied code shows as 80070005.
OleString CodeText(HRESULT code) { return FromUtf8(UpperHex(static_cast<DWORD>(code))); }

OleString TypeAndMessage(const char* typeName, const OleString& message) {
  return FromUtf8(typeName) + OLECHAR(':') + message;
}

// Errors from outside the program's own types are named by what happened.
OleString TextOfCaughtError() {
  try {
    throw;
  } catch (const EOleException& error) {
    return FromUtf8("EOleException ") + error.Message() + OLECHAR(' ') + CodeText(error.ErrorCode());
  } catch (const Exception& error) {
    return TypeAndMessage(error.ClassName(), error.Message());
  } catch (const std::bad_alloc&) {
    return TypeAndMessage("EOutOfMemory", FromUtf8("Out of memory"));
  } catch (const std::exception& error) {
    return TypeAndMessage("Exception", FromUtf8(error.what()));
  } catch (...) {
    return TypeAndMessage("Exception", FromUtf8("Unknown error"));
  }
}

}  // namespace

void ShowCaughtError() noexcept {
  try {
    ShowMessage(TextOfCaughtError());
  } catch (...) {
    // Out of memory or no display: see the header.
  }
}

void ShowError(const char* typeName, const OleString& message) noexcept {
  try {
    ShowMessage(TypeAndMessage(typeName, message));
  } catch (...) {
    // Out of memory or no display: see the header.
  }
}
