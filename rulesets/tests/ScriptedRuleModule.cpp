#include "ScriptedRuleModule.h"

#include <algorithm>

#include "firewall/ErrorDisplay.h"
#include "firewall/FireWall.h"
#include "ole/Errors.h"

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

bool Fails(const std::string& call, const OleString& pathOrName) {
  auto& state = ScriptedRuleModule();
  if (!state.failingChanges.count(pathOrName)) return false;
  state.errorsShown.push_back(call);
  return true;
}

bool Add(const char* action, const OleString& path) {
  if (Fails(Logged(action, path), path)) return false;
  ScriptedRuleModule().rules[path] = action;
  return true;
}

}  // namespace

SuiteRule RuleExist(OleString FullExeName) {
  const std::string call = Logged("find", FullExeName);
  auto& state = ScriptedRuleModule();
  if (state.storeUnreadable) {
    state.errorsShown.push_back(call);
    return {RuleLookup::Failed, {}};
  }
  if (state.rules.count(FullExeName)) return {RuleLookup::Found, FullExeName};
  for (const NamedRule& rule : state.namedRules)
    if (rule.path == FullExeName) return {RuleLookup::Found, rule.name};
  return {RuleLookup::NotFound, {}};
}

bool AddApplicationRuleToFirewall(OleString FullExeName) { return Add("allow", FullExeName); }
bool AddApplicationBlockedRuleToFirewall(OleString FullExeName) { return Add("block", FullExeName); }

// Like the firewall: the first rule of that name goes, and a name no rule
// has removes nothing.
bool RemoveApplicationRuleFromFirewall(OleString Name) {
  if (Fails(Logged("remove", Name), Name)) return false;
  auto& state = ScriptedRuleModule();
  if (state.removalsIgnored.count(Name)) return true;
  if (state.rules.erase(Name)) return true;
  auto named = std::find_if(state.namedRules.begin(), state.namedRules.end(),
                            [&](const NamedRule& rule) { return rule.name == Name; });
  if (named != state.namedRules.end()) state.namedRules.erase(named);
  return true;
}

// The batches show a program directory they could not tell, and a rule that
// outlived its removal, through the module's own box.
void ShowCaughtError() noexcept {
  try {
    throw;
  } catch (const Exception& error) {
    ScriptedRuleModule().errorsShown.push_back(std::string(error.ClassName()) + ":" + ToUtf8(error.Message()));
  } catch (...) {
    ScriptedRuleModule().errorsShown.push_back("unknown error");
  }
}
