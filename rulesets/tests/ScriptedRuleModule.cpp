#include "ScriptedRuleModule.h"

#include <algorithm>

#include "firewall/ErrorDisplay.h"
#include "firewall/FireWall.h"
#include "ole/Automation.h"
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

// A rule's object is its name as text: the rules of `rules` are named by
// their paths, and each name here is another rule's.
Variant RuleObject(const OleString& name) { return Variant::Text(name); }

}  // namespace

SuiteRule RuleExist(OleString FullExeName, RuleWalk walk) {
  const std::string call = Logged(walk == RuleWalk::Whole ? "find all" : "find", FullExeName);
  auto& state = ScriptedRuleModule();
  if (state.storeUnreadable) {
    state.errorsShown.push_back(call);
    return {RuleLookup::Failed, {}};
  }
  SuiteRule found{RuleLookup::NotFound, {}};
  if (state.rules.count(FullExeName)) found.rules.push_back(RuleObject(FullExeName));
  for (const NamedRule& rule : state.namedRules)
    if (rule.path == FullExeName) found.rules.push_back(RuleObject(rule.name));
  if (found.rules.empty()) return found;
  found.lookup = RuleLookup::Found;
  if (walk == RuleWalk::UpToFirst) found.rules.resize(1);
  return found;
}

bool AddApplicationRuleToFirewall(OleString FullExeName) { return Add("allow", FullExeName); }
bool AddApplicationBlockedRuleToFirewall(OleString FullExeName) { return Add("block", FullExeName); }

// Like the firewall: the rule goes, renamed first. A rule whose removal is
// ignored stays under the name it was given.
std::optional<OleString> RemoveApplicationRuleFromFirewall(const Variant& rule) {
  const OleString name = VariantToText(rule.get());
  if (Fails(Logged("remove", name), name)) return std::nullopt;
  auto& state = ScriptedRuleModule();
  const OleString removedAs = OLESTR("removing ") + name;
  auto named = std::find_if(state.namedRules.begin(), state.namedRules.end(),
                            [&](const NamedRule& other) { return other.name == name; });
  OleString path = named != state.namedRules.end() ? named->path : name;
  if (state.removalsIgnored.count(name)) {
    if (named != state.namedRules.end()) named->name = removedAs;
    else if (state.rules.erase(name)) state.namedRules.push_back({path, removedAs});
  } else if (named != state.namedRules.end()) {
    state.namedRules.erase(named);
  } else {
    state.rules.erase(name);
  }
  if (!state.addedOnEveryRemoval.empty() && path == state.addedOnEveryRemoval) {
    state.namedRules.push_back({path, OLESTR("added ") + FromUtf8(std::to_string(++state.added))});
  }
  return removedAs;
}

std::optional<OleString> NameOfRule(const Variant& rule) {
  const OleString name = VariantToText(rule.get());
  Logged("name", name);
  return name;
}

// The batches show a program directory they could not tell through the
// module's own box, and a rule that outlived its removal through its other
// form.
void ShowCaughtError() noexcept {
  try {
    throw;
  } catch (const Exception& error) {
    ScriptedRuleModule().errorsShown.push_back(std::string(error.ClassName()) + ":" + ToUtf8(error.Message()));
  } catch (...) {
    ScriptedRuleModule().errorsShown.push_back("unknown error");
  }
}

void ShowError(const char* typeName, const OleString& message) noexcept {
  ScriptedRuleModule().errorsShown.push_back(std::string(typeName) + ":" + ToUtf8(message));
}
