#include "fwstore/EFirewallFailure.h"

#include "FailureTexts.h"

namespace {

OleString SystemText(HRESULT code) {
  const OLECHAR* text = FailureText(code);
  return text ? OleString(text) : OleString();
}

}  // namespace

EFirewallFailure::EFirewallFailure(HRESULT code, OleString description)
    : code_(code), description_(std::move(description)), utf8_(ToUtf8(description_)) {}

EFirewallFailure::EFirewallFailure(HRESULT code) : EFirewallFailure(code, SystemText(code)) {}
