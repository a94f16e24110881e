#include <optional>

#include "ManagedPrograms.h"
#include "firewall/FireWall.h"
#include "ole/Errors.h"
#include "rulesets/VelmoraRules.h"

namespace {

// Runs `step` on each managed program's path in turn and stops at the first
// that fails; what was changed before it stays changed.
template <typename Step>
bool ForEachManagedProgram(Step step) {
  for (const OLECHAR* fileName : ManagedPrograms) {
    OleString path;
    try {
      path = SoftDir() + fileName;  // computed afresh for every program visited
    } catch (const Exception& error) {
      ShowFirewallError(error);
      return false;
    }
    if (!step(path)) return false;
  }
  return true;
}

// Whether the suite has a rule for the program, or nullopt when the store
// could not be read (the error has then been shown): a step never acts on, or
// reports success for, a store it has not seen.
std::optional<bool> SuiteRuleFound(const OleString& path) {
  RuleLookup lookup = FindSuiteRule(path);
  switch (lookup.Result) {
    case RuleLookup::Outcome::Found:
      return true;
    case RuleLookup::Outcome::NotFound:
      return false;
    case RuleLookup::Outcome::StoreUnreadable:
      break;
  }
  if (lookup.Error) ShowFirewallError(*lookup.Error);
  return std::nullopt;
}

}  // namespace

bool AddVelmoraRulesToFirewall() {
  auto Add = [](const OleString& path) {
    std::optional<bool> found = SuiteRuleFound(path);
    if (!found) return false;
    return *found || AddApplicationRuleToFirewall(path);
  };
  return ForEachManagedProgram(Add);
}

bool AddVelmoraBlockedRulesToFirewall() {
  auto Add = [](const OleString& path) {
    std::optional<bool> found = SuiteRuleFound(path);
    if (!found) return false;
    return *found || AddApplicationBlockedRuleToFirewall(path);
  };
  return ForEachManagedProgram(Add);
}

bool RemoveVelmoraRulesFromFirewall() {
  auto Remove = [](const OleString& path) {
    std::optional<bool> found = SuiteRuleFound(path);
    if (!found) return false;
    return !*found || RemoveApplicationRuleFromFirewall(path);
  };
  return ForEachManagedProgram(Remove);
}
