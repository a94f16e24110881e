// A scripted stand-in for the rule module, linked in its place, so that the
// batches can be watched step by step.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Utf16.h"

// A rule of the group whose name is not its path (renamed, or made by hand).
struct NamedRule {
  OleString path;
  OleString name;
};

struct ScriptedRuleModuleState {
  // Program paths with a rule of the suite, and the action it has. Such a
  // rule's name is its path.
  std::map<OleString, std::string> rules;
  // Further rules of the group, found after those above, in this order.
  std::vector<NamedRule> namedRules;
  // Paths (for adding) and names (for removing) whose change fails (after
  // showing its error).
  std::set<OleString> failingChanges;
  // Names whose removal returns success and leaves the rule in place, under
  // the name the removal gave it ("removing <name>").
  std::set<OleString> removalsIgnored;
  // Every removal of a rule for this path adds another rule of the group for
  // it, named "added <n>", as a program that keeps putting rules back would.
  OleString addedOnEveryRemoval;
  int added = 0;
  // Every look-up fails (after showing its error).
  bool storeUnreadable = false;
  // Every call, in order: "find <path>" (up to the first rule), "find all
  // <path>", "allow <path>", "block <path>", "remove <name>", "name <name>".
  std::vector<std::string> calls;
  // The calls that showed an error box, in the same form; any other box
  // shown by the batches themselves, by its text.
  std::vector<std::string> errorsShown;
};

ScriptedRuleModuleState& ScriptedRuleModule();
void ResetScriptedRuleModule();
