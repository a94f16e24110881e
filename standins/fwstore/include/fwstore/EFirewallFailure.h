// A failing firewall operation as the firewall reports it to its caller:
// the code that becomes EXCEPINFO.scode and the text of its description.
#pragma once

#include <oleplatform.h>

#include "base/ComFailure.h"
#include "base/Utf16.h"

class EFirewallFailure : public EComFailure {
 public:
  EFirewallFailure(HRESULT code, OleString description);
  // With the system's text for the code ("Access is denied.", ...).
  explicit EFirewallFailure(HRESULT code);
  // E_INVALIDARG, "The parameter is incorrect." followed by `what` (which
  // names the refused property and what it takes).
  static EFirewallFailure InvalidArgument(const OLECHAR* what);
};
