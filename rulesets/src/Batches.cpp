#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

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
  switch (RuleExist(path).lookup) {
    case RuleLookup::Found:
      return true;
    case RuleLookup::NotFound:
      return add(path);
    case RuleLookup::Failed:
      break;
  }
  return false;
}

// The box of a removal that did not end with every rule of the group for
// the program gone, in the form the firewall module shows its errors in.
constexpr char RuleNotRemoved[] = "ERuleNotRemoved";

// A rule of the group for the path is still found once the step has
// removed every one it found at its start. Under a name that a removal of
// this step gave it, it is one that its removal left in place; under any
// other, something added it while the step ran. Either way the step fails
// with a box that says which.
bool FailAsNotRemoved(const OleString& path, const Variant& rule, const std::vector<OleString>& removedAs) {
  const std::optional<OleString> name = NameOfRule(rule);
  if (!name) return false;
  const bool leftInPlace = std::find(removedAs.begin(), removedAs.end(), *name) != removedAs.end();
  ShowError(RuleNotRemoved, OLESTR("The rule \"") + *name + OLESTR("\" for ") + path +
                                (leftInPlace ? OLESTR(" is still in the firewall after its removal")
                                             : OLESTR(" was added to the firewall while its rules were being removed")));
  return false;
}

// Removes every rule of the group for the path, each exactly (the user may
// have renamed it, its path may differ from ours in letter case, and other
// rules may share its name), and looks again, so that no success is told
// while one stays in force. The step takes only the rules that were there
// when it began: one found after that ends it with an error box, rather
// than a removal without end while something else keeps adding rules.
bool RemoveIfFound(const OleString& path) {
  SuiteRule found = RuleExist(path, RuleWalk::Whole);
  if (found.lookup != RuleLookup::Found) return found.lookup == RuleLookup::NotFound;
  std::vector<OleString> removedAs;
  for (const Variant& rule : found.rules) {
    std::optional<OleString> name = RemoveApplicationRuleFromFirewall(rule);
    if (!name) return false;
    removedAs.push_back(std::move(*name));
  }
  const SuiteRule left = RuleExist(path);
  if (left.lookup != RuleLookup::Found) return left.lookup == RuleLookup::NotFound;
  return FailAsNotRemoved(path, left.rules.front(), removedAs);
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
