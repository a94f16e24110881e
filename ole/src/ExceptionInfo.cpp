#include "ExceptionInfo.h"

#include "TrimTrailing.h"
#include "ole/Bstr.h"

namespace {

OleString TextOf(BSTR text) { return text ? OleString(text, SysStringLen(text)) : OleString(); }

// An object may report a 16-bit error number (wCode) instead of an SCODE;
// the customary mapping puts it into the interface facility from 0x200 on.
SCODE CodeOf(const EXCEPINFO& info) {
  if (info.scode != 0 || info.wCode == 0) return info.scode;
  if (info.wCode >= 0xFE00) return static_cast<SCODE>(0x8004FFFFu);
  return static_cast<SCODE>(0x80040200u + info.wCode);
}

}  // namespace

ExceptionInfo::ExceptionInfo() noexcept : info_{} {}

ExceptionInfo::~ExceptionInfo() {
  Bstr source(info_.bstrSource);
  Bstr description(info_.bstrDescription);
  Bstr helpFile(info_.bstrHelpFile);
}

EOleException ExceptionInfo::ToError() {
  if (auto fillIn = info_.pfnDeferredFillIn) {
    info_.pfnDeferredFillIn = nullptr;
    fillIn(&info_);
  }
  const SCODE code = CodeOf(info_);
  OleString message = TrimTrailing(TextOf(info_.bstrDescription));
  if (message.empty()) message = SystemErrorText(code);
  return EOleException(std::move(message), code, TextOf(info_.bstrSource), TextOf(info_.bstrHelpFile),
                       info_.dwHelpContext);
}
