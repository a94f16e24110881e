#include "ole/Errors.h"

#include <cstdio>
#include <utility>

#include "SystemMessage.h"
#include "TrimTrailing.h"

Exception::Exception(OleString message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

EOleSysError::EOleSysError(OleString message, HRESULT errorCode)
    : EOleError(std::move(message)), errorCode_(errorCode) {}

EOleException::EOleException(OleString message, SCODE errorCode, OleString source, OleString helpFile,
                             DWORD helpContext)
    : EOleSysError(std::move(message), errorCode),
      source_(std::move(source)),
      helpFile_(std::move(helpFile)),
      helpContext_(helpContext) {}

EVariantInvalidOpError::EVariantInvalidOpError() : EVariantError(FromUtf8("Invalid variant operation")) {}

OleString SystemErrorText(HRESULT code) {
  if (auto message = SystemMessage(code)) {
    OleString text = TrimTrailing(std::move(*message));
    if (!text.empty()) return text;
  }
  char fallback[32];
  std::snprintf(fallback, sizeof fallback, "OLE error %.8X", static_cast<unsigned>(static_cast<DWORD>(code)));
  return FromUtf8(fallback);
}

HRESULT OleCheck(HRESULT hr) {
  if (FAILED(hr)) throw EOleSysError(SystemErrorText(hr), hr);
  return hr;
}
