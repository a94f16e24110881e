#include <oleplatform.h>

#include "firewall/ErrorDisplay.h"
#include "FirewallObjects.h"
#include "firewall/FireWall.h"
#include "ole/Errors.h"

namespace {

constexpr int GuidTextLength = 39;  // "{" 36 digits and dashes "}" and the NUL

// A fresh GUID makes the name one that no rule has had or will have.
OleString TemporaryRuleName() {
  GUID guid{};
  OleCheck(CoCreateGuid(&guid));
  OLECHAR text[GuidTextLength];
  if (StringFromGUID2(guid, text, GuidTextLength) == 0) OleCheck(E_UNEXPECTED);
  return OleString(RemovingRulePrefix) + text;
}

}  // namespace

std::optional<OleString> RemoveApplicationRuleFromFirewall(const Variant& rule) {
  std::optional<OleString> removedAs;
  RunShowingErrors([&] {
    FirewallPolicy policy = OpenFirewallPolicy();
    OleString name = TemporaryRuleName();
    SetProperty(rule.get(), OLESTR("Name"), Variant::Text(name).get());
    CallMethod(policy.RulesObject.get(), OLESTR("Remove"), {Variant::Text(name).get()});
    removedAs = std::move(name);
  });
  return removedAs;
}
