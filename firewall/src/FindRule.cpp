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

// Walks the store, to its end or up to the first rule for the path; raises
// whatever reading it raised. The rules are kept as the walk gave them: each
// is the object by which that one rule is renamed and removed.
SuiteRule FindSuiteRules(const OleString& FullExeName, RuleWalk walk) {
  FirewallPolicy policy = OpenFirewallPolicy();
  ComPtr<IEnumVARIANT> oEnum = GetEnumerator(policy.RulesObject.get());
  // Without an enumerator nothing of the store was read, which is no
  // answer that a rule is missing.
  if (!oEnum) OleCheck(E_NOINTERFACE);
  SuiteRule found{RuleLookup::NotFound, {}};
  Variant rule;
  while (NextElement(*oEnum.get(), rule)) {
    if (!IsRuleFor(rule.get(), FullExeName)) continue;
    found.lookup = RuleLookup::Found;
    found.rules.push_back(std::move(rule));
    if (walk == RuleWalk::UpToFirst) break;
  }
  return found;
}

}  // namespace

SuiteRule RuleExist(OleString FullExeName, RuleWalk walk) {
  try {
    return FindSuiteRules(FullExeName, walk);
  } catch (...) {
    ShowCaughtError();
    return {RuleLookup::Failed, {}};
  }
}

std::optional<OleString> NameOfRule(const Variant& rule) {
  std::optional<OleString> name;
  RunShowingErrors([&] { name = VariantToText(GetProperty(rule.get(), OLESTR("Name")).get()); });
  return name;
}
