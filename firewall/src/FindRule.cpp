#include <utility>

#include "AsciiCase.h"
#include "CaughtError.h"
#include "FirewallObjects.h"
#include "firewall/FireWall.h"

namespace {

// The group is the suite's mark on its rules, so it must be exactly ours:
// a user's group that differs in letter case is not the suite's.
bool IsSuiteGroup(const VARIANT& grouping) {
  if (grouping.vt == VT_NULL) return false;
  return VariantToText(grouping) == OleStringView(Velmora2000FireWallGroupName);
}

// A rule of the group without a program (which anyone can make by hand) is
// no rule for this path and must not hide a later one that is.
bool IsRuleFor(const VARIANT& rule, OleStringView FullExeName) {
  if (!IsSuiteGroup(GetProperty(rule, OLESTR("Grouping")).get())) return false;
  Variant applicationName = GetProperty(rule, OLESTR("ApplicationName"));
  if (applicationName.Type() == VT_NULL) return false;
  return AsciiEqualIgnoreCase(VariantToText(applicationName.get()), FullExeName);
}

RuleLookup::Outcome SearchStore(const OleString& FullExeName) {
  FirewallPolicy policy = OpenFirewallPolicy();
  ComPtr<IEnumVARIANT> oEnum = GetEnumerator(policy.RulesObject.get());
  if (!oEnum) return RuleLookup::Outcome::NotFound;
  Variant rule;
  while (NextElement(*oEnum.get(), rule)) {
    if (IsRuleFor(rule.get(), FullExeName)) return RuleLookup::Outcome::Found;
    rule.reset();
  }
  return RuleLookup::Outcome::NotFound;
}

}  // namespace

RuleLookup FindSuiteRule(OleString FullExeName) {
  RuleLookup lookup;
  try {
    lookup.Result = SearchStore(FullExeName);
  } catch (...) {
    lookup.Result = RuleLookup::Outcome::StoreUnreadable;
    lookup.Error = CaughtError();
  }
  return lookup;
}

bool RuleExist(OleString FullExeName) { return FindSuiteRule(std::move(FullExeName)).Result == RuleLookup::Outcome::Found; }
