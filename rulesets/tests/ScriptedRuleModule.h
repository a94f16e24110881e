// A scripted stand-in for the rule module, linked in its place, so that the
// batches can be watched step by step.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ole/OleString.h"

struct ScriptedRuleModuleState {
  // Program paths with a rule of the suite, and the action it has.
  std::map<OleString, std::string> rules;
  // Paths whose add or remove fails (after showing its error).
  std::set<OleString> failingChanges;
  // Every look-up fails (after showing its error).
  bool storeUnreadable = false;
  // Every call, in order: "find <path>", "allow <path>", "block <path>", "remove <path>".
  std::vector<std::string> calls;
  // The calls that showed an error box, in the same form.
  std::vector<std::string> errorsShown;
};

ScriptedRuleModuleState& ScriptedRuleModule();
void ResetScriptedRuleModule();
