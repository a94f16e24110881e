#include "ExceptionInfo.h"

#include "TrimTrailing.h"
#include "base/BstrText.h"

namespace {

// An object may report a 16-bit error number (wCode) instead of an SCODE;
// the customary mapping puts it into the interface facility from 0x200 on.
SCODE CodeOf(const EXCEPINFO& info) {
  if (info.scode != 0 || info.wCode == 0) return info.scode;
  if (info.wCode >= 0xFE00) return static_cast<SCODE>(0x8004FFFFu);
  return static_cast<SCODE>(0x80040200u + info.wCode);
}

}  // namespace

EOleException ExceptionInfo::ToError() {
  EXCEPINFO& info = get();
  if (auto fillIn = info.pfnDeferredFillIn) {
    info.pfnDeferredFillIn = nullptr;
    fillIn(&info);
  }
  const SCODE code = CodeOf(info);
  OleString message = TrimTrailing(BstrText(info.bstrDescription));
  if (message.empty()) message = SystemErrorText(code);
  return EOleException(std::move(message), code);
}
