#include <utility>

#include "firewall/ErrorDisplay.h"
#include "FirewallObjects.h"
#include "base/AsciiCase.h"
#include "firewall/FireWall.h"
#include "ole/Errors.h"

namespace {

// A value's text compared where it lies when it is a BSTR, as every text
// property of a rule is: a look-up reads two of every rule in the store.
template <typename Compare>
bool TextMatches(const VARIANT& value, Compare compare) {
  if (value.vt == VT_BSTR) return compare(OleStringView(value.bstrVal, SysStringLen(value.bstrVal)));
  return compare(OleStringView(VariantToText(value)));
}

// The group is the suite's mark on its rules, so it must be exactly ours:
// a user's group that differs in letter case is not the suite's.
bool IsSuiteGroup(const VARIANT& grouping) {
  if (grouping.vt == VT_NULL) return false;
  return TextMatches(grouping, [](OleStringView text) { return text == OleStringView(Velmora2000FireWallGroupName); });
}

// A rule of the group without a program (which anyone can make by hand) is
// no rule for this path and must not hide a later one that is.
bool IsRuleFor(const VARIANT& rule, OleStringView FullExeName) {
  if (!IsSuiteGroup(GetProperty(rule, OLESTR("Grouping")).get())) return false;
  Variant applicationName = GetProperty(rule, OLESTR("ApplicationName"));
  if (applicationName.Type() == VT_NULL) return false;
  return TextMatches(applicationName.get(),
                     [&](OleStringView text) { return AsciiEqualIgnoreCase<OLECHAR>(text, FullExeName); });
}

// The rule's own name, by which it is removed: whatever the user renamed it
// to, in whatever letter case its path was given. A rule that cannot say its
// name cannot be removed by it, and is a failure rather than a success that
// leaves it in force.
OleString NameOf(const VARIANT& rule) { return VariantToText(GetProperty(rule, OLESTR("Name")).get()); }

// Walks the store up to the first rule for the path; raises whatever reading
// it raised.
SuiteRule FindSuiteRule(const OleString& FullExeName) {
  FirewallPolicy policy = OpenFirewallPolicy();
  ComPtr<IEnumVARIANT> oEnum = GetEnumerator(policy.RulesObject.get());
  // Without an enumerator nothing of the store was read, which is no
  // answer that a rule is missing.
  if (!oEnum) OleCheck(E_NOINTERFACE);
  Variant rule;
  while (NextElement(*oEnum.get(), rule)) {
    if (IsRuleFor(rule.get(), FullExeName)) return {RuleLookup::Found, NameOf(rule.get())};
    rule.reset();
  }
  return {RuleLookup::NotFound, {}};
}

}  // namespace

SuiteRule RuleExist(OleString FullExeName) {
  try {
    return FindSuiteRule(FullExeName);
  } catch (...) {
    ShowCaughtError();
    return {RuleLookup::Failed, {}};
  }
}
