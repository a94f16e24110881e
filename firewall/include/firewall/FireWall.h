// Every contact with the firewall's rule store: rule names, adding and
// removing one program's rule, and finding the suite's rule for a program.
// Each call opens its own connection to the firewall policy and releases all
// it acquired before returning; nothing raises to the caller.
#pragma once

#include "ole/OleString.h"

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
bool RemoveApplicationRuleFromFirewall(OleString FullExeName);

// Whether a rule of the suite's group exists for the path. Silent: false on
// any error, so an unreadable store looks like one without the suite's rules.
bool RuleExist(OleString FullExeName);

// The same search for callers that must not act on a store they could not
// read: a failure is shown as the changing operations show theirs, and
// answered apart from a rule that is not there. A collection that hands out
// no enumerator has not been read either.
enum class RuleLookup { Found, NotFound, Failed };
RuleLookup FindSuiteRule(OleString FullExeName);
