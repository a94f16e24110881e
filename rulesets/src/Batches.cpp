#include "rulesets/ManagedPrograms.h"
#include "firewall/ErrorDisplay.h"
#include "firewall/FireWall.h"
#include "rulesets/VelmoraRules.h"

namespace {

// Runs `step` on each managed program's path in turn and stops at the first
// that fails; what was changed before it stays changed. The directory is
// asked afresh for every program; when the system cannot tell it (or it is
// not text that names the program exactly), that is shown as the firewall
// module shows its own failures, and no rule is made for a wrong path.
template <typename Step>
bool ForEachManagedProgram(Step step) {
  for (const OLECHAR* fileName : ManagedPrograms) {
    OleString path;
    if (!RunShowingErrors([&] { path = SoftDir() + fileName; })) return false;
    if (!step(path)) return false;
  }
  return true;
}

// A program that has a rule of the group keeps it, whatever its action. A
// store that could not be read is neither: the look-up has shown why, and
// the step fails without acting on what it has not seen.
bool AddUnlessFound(const OleString& path, bool (*add)(OleString)) {
  switch (FindSuiteRule(path)) {
    case RuleLookup::Found:
      return true;
    case RuleLookup::NotFound:
      return add(path);
    case RuleLookup::Failed:
      break;
  }
  return false;
}

bool RemoveIfFound(const OleString& path) {
  switch (FindSuiteRule(path)) {
    case RuleLookup::Found:
      return RemoveApplicationRuleFromFirewall(path);
    case RuleLookup::NotFound:
      return true;
    case RuleLookup::Failed:
      break;
  }
  return false;
}

}  // namespace

bool AddVelmoraRulesToFirewall() {
  auto Add = [](const OleString& path) { return AddUnlessFound(path, AddApplicationRuleToFirewall); };
  return ForEachManagedProgram(Add);
}

bool AddVelmoraBlockedRulesToFirewall() {
  auto Add = [](const OleString& path) { return AddUnlessFound(path, AddApplicationBlockedRuleToFirewall); };
  return ForEachManagedProgram(Add);
}

bool RemoveVelmoraRulesFromFirewall() {
  auto Remove = [](const OleString& path) { return RemoveIfFound(path); };
  return ForEachManagedProgram(Remove);
}
