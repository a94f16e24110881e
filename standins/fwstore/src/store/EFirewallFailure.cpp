#include "fwstore/EFirewallFailure.h"

#include "FailureTexts.h"

namespace {

Utf16String SystemText(HRESULT code) {
  const OLECHAR* text = FailureText(code);
  return text ? Utf16String(text) : Utf16String();
}

}  // namespace

EFirewallFailure::EFirewallFailure(HRESULT code, Utf16String description)
    : EComFailure(code, std::move(description)) {}

EFirewallFailure::EFirewallFailure(HRESULT code) : EFirewallFailure(code, SystemText(code)) {}

EFirewallFailure EFirewallFailure::InvalidArgument(const OLECHAR* what) {
  return EFirewallFailure(E_INVALIDARG, SystemText(E_INVALIDARG) + OLESTR(" ") + what);
}
