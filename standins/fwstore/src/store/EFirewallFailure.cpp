/*
 * Builds the store's failures from an HRESULT and a description, taken from FailureText when none
 * is given; a code without a text there gets an empty description.
 */
#include "fwstore/EFirewallFailure.h"

#include "FailureTexts.h"

namespace {

OleString SystemText(HRESULT code) {
  const OLECHAR* text = FailureText(code);
  return text ? OleString(text) : OleString();
}

}  // namespace

EFirewallFailure::EFirewallFailure(HRESULT code, OleString description)
    : EComFailure(code, std::move(description)) {}

EFirewallFailure::EFirewallFailure(HRESULT code) : EFirewallFailure(code, SystemText(code)) {}

EFirewallFailure EFirewallFailure::InvalidArgument(const OLECHAR* what) {
  return EFirewallFailure(E_INVALIDARG, SystemText(E_INVALIDARG) + OLESTR(" ") + what);
}
