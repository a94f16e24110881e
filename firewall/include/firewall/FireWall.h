// Every contact with the firewall's rule store: rule names, adding and
// removing one rule, and finding the suite's rule for a program and its name.
// Each call opens its own connection to the firewall policy and releases all
// it acquired before returning; nothing raises to the caller.
#pragma once

#include "base/Utf16.h"

inline constexpr const OLECHAR* Velmora2000FireWallGroupName = OLESTR("Velmora 2000");

inline constexpr int NET_FW_ACTION_BLOCK = 0;
inline constexpr int NET_FW_ACTION_ALLOW = 1;
inline constexpr int NET_FW_IP_PROTOCOL_TCP = 6;

// The rule name for a program path: every ".exe" (any letter case) removed,
// ":\" and then "\" turned into blanks.
OleString GetEntryName(OleString FullExeName);

// The changing operations show any error in a message box and return false.
bool AddApplicationRuleToFirewall(OleString FullExeName);
bool AddApplicationBlockedRuleToFirewall(OleString FullExeName);

// Removes the rule of this name: the name a look-up found on the rule, which
// need not be GetEntryName of its path (a user may have renamed the rule, or
// the path differs from the rule's in letter case). A name no rule has is no
// error: the firewall removes nothing and says nothing.
bool RemoveApplicationRuleFromFirewall(OleString Name);

// Whether a rule of the suite's group exists for the path, and that rule's
// own name. A store that could not be read is told apart from one without
// the rule: the failure is shown as the changing operations show theirs, so
// that no caller acts on a store it has not seen. A collection that hands
// out no enumerator has not been read either.
enum class RuleLookup { Found, NotFound, Failed };
struct SuiteRule {
  RuleLookup lookup;
  OleString Name;  // the found rule's Name; empty unless Found
};
SuiteRule RuleExist(OleString FullExeName);
