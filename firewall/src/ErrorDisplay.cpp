#include <cstdio>

#include "firewall/FireWall.h"
#include "vcl/Dialogs.h"

namespace {

OleString UpperHex(HRESULT code) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(static_cast<DWORD>(code)));
  return FromUtf8(digits);
}

}  // namespace

void ShowFirewallError(const Exception& error) {
  if (const auto* oleException = dynamic_cast<const EOleException*>(&error)) {
    ShowMessage(FromUtf8("EOleException ") + oleException->Message() + OLECHAR(' ') +
                UpperHex(oleException->ErrorCode()));
    return;
  }
  ShowMessage(FromUtf8(error.ClassName()) + OLECHAR(':') + error.Message());
}
