#include <algorithm>
#include <utility>
#include <vector>

#include "rulesets/ManagedPrograms.h"
#include "firewall/ErrorDisplay.h"
#include "firewall/FireWall.h"
#include "ole/Errors.h"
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

// A removal that returned while the rule it was to take away is still found.
class ERuleNotRemoved : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "ERuleNotRemoved"; }
};

// Told in the box the firewall module shows its own failures in; the step
// then fails.
bool FailAsNotRemoved(const OleString& path, const OleString& name) {
  RunShowingErrors([&] {
    throw ERuleNotRemoved(OLESTR("The rule \"") + name + OLESTR("\" for ") + path +
                          OLESTR(" is still in the firewall after its removal"));
  });
  return false;
}

// Removes the found rule by its own name, which differs from the name made of
// the path when the user renamed the rule or the path's letter case differs
// from the rule's, and looks again until no rule of the group for the path is
// left, so that a second one made by hand goes too and no success is told
// while one stays in force. A rule found again under a name this step has
// already removed is one that removal left in place (or one of several that
// share the name): the step ends with an error box rather than asking again.
bool RemoveIfFound(const OleString& path) {
  std::vector<OleString> removed;
  for (;;) {
    SuiteRule found = RuleExist(path);
    switch (found.lookup) {
      case RuleLookup::NotFound:
        return true;
      case RuleLookup::Failed:
        return false;
      case RuleLookup::Found:
        break;
    }
    if (std::find(removed.begin(), removed.end(), found.Name) != removed.end())
      return FailAsNotRemoved(path, found.Name);
    if (!RemoveApplicationRuleFromFirewall(found.Name)) return false;
    removed.push_back(std::move(found.Name));
  }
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
