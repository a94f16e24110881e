#include "firewall/ErrorDisplay.h"

#include <cstdio>
#include <exception>
#include <new>

#include "ole/Errors.h"
#include "vcl/Dialogs.h"

namespace {

OleString UpperHex(HRESULT code) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(static_cast<DWORD>(code)));
  return FromUtf8(digits);
}

OleString TypeAndMessage(const char* typeName, const OleString& message) {
  return FromUtf8(typeName) + OLECHAR(':') + message;
}

// Errors from outside the program's own types are named by what happened.
OleString TextOfCaughtError() {
  try {
    throw;
  } catch (const EOleException& error) {
    return FromUtf8("EOleException ") + error.Message() + OLECHAR(' ') + UpperHex(error.ErrorCode());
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
