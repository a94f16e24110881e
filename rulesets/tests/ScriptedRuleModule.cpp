#include "ScriptedRuleModule.h"

#include "firewall/ErrorDisplay.h"
#include "firewall/FireWall.h"

ScriptedRuleModuleState& ScriptedRuleModule() {
  static ScriptedRuleModuleState state;
  return state;
}

void ResetScriptedRuleModule() { ScriptedRuleModule() = ScriptedRuleModuleState{}; }

namespace {

std::string Logged(const char* what, const OleString& path) {
  std::string call = what + (" " + ToUtf8(path));
  ScriptedRuleModule().calls.push_back(call);
  return call;
}

bool Change(const char* what, const OleString& path) {
  const std::string call = Logged(what, path);
  auto& state = ScriptedRuleModule();
  if (state.failingChanges.count(path)) {
    state.errorsShown.push_back(call);
    return false;
  }
  if (std::string(what) == "remove")
    state.rules.erase(path);
  else
    state.rules[path] = what;
  return true;
}

}  // namespace

RuleLookup FindSuiteRule(OleString FullExeName) {
  const std::string call = Logged("find", FullExeName);
  auto& state = ScriptedRuleModule();
  if (state.storeUnreadable) {
    state.errorsShown.push_back(call);
    return RuleLookup::Failed;
  }
  return state.rules.count(FullExeName) ? RuleLookup::Found : RuleLookup::NotFound;
}

bool AddApplicationRuleToFirewall(OleString FullExeName) { return Change("allow", FullExeName); }
bool AddApplicationBlockedRuleToFirewall(OleString FullExeName) { return Change("block", FullExeName); }
bool RemoveApplicationRuleFromFirewall(OleString FullExeName) { return Change("remove", FullExeName); }

// The batches show a program directory they could not tell through the
// module's own box.
void ShowCaughtError() noexcept { ScriptedRuleModule().errorsShown.push_back("program directory"); }
