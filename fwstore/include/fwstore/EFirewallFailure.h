// A failing firewall operation as the firewall reports it to its caller:
// the code that becomes EXCEPINFO.scode and the text of its description.
#pragma once

#include <exception>
#include <string>

#include <oleplatform.h>

#include "ole/OleString.h"

class EFirewallFailure : public std::exception {
 public:
  EFirewallFailure(HRESULT code, OleString description);
  // With the system's text for the code ("Access is denied.", ...).
  explicit EFirewallFailure(HRESULT code);

  HRESULT Code() const noexcept { return code_; }
  const OleString& Description() const noexcept { return description_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  HRESULT code_;
  OleString description_;
  std::string utf8_;
};
