#include "ole/Errors.h"

#include <utility>

#include "SystemMessage.h"
#include "TrimTrailing.h"
#include "base/UpperHex.h"

Exception::Exception(OleString message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

EOleSysError::EOleSysError(OleString message, HRESULT errorCode)
    : EOleError(std::move(message)), errorCode_(errorCode) {}

EVariantInvalidOpError::EVariantInvalidOpError() : EVariantError(FromUtf8("Invalid variant operation")) {}

OleString SystemErrorText(HRESULT code) {
  if (auto message = SystemMessage(code)) {
    OleString text = TrimTrailing(std::move(*message));
    if (!text.empty()) return text;
  }
  return FromUtf8("OLE error " + UpperHex(static_cast<DWORD>(code), 8));
}

HRESULT OleCheck(HRESULT hr) {
  if (FAILED(hr)) throw EOleSysError(SystemErrorText(hr), hr);
  return hr;
}
