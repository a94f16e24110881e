// Every contact with the firewall's rule store: rule names, adding one rule,
// removing exactly one found rule, and finding the suite's rules for a
// program. Each call opens its own connection to the firewall policy and
// releases all it acquired before returning; nothing raises to the caller.
#pragma once

#include <optional>
#include <vector>

#include "base/Utf16.h"
#include "ole/Variant.h"

inline constexpr const OLECHAR* Velmora2000FireWallGroupName = OLESTR("Velmora 2000");

inline constexpr int NET_FW_ACTION_BLOCK = 0;
inline constexpr int NET_FW_ACTION_ALLOW = 1;
inline constexpr int NET_FW_IP_PROTOCOL_TCP = 6;

// The rule name for a program path: every ".exe" (any letter case) removed,
// ":\" and then "\" turned into blanks. Two paths can give one name
// (C:\app\ and C:\app.exe\), and the firewall keeps names that are not
// unique, so a name never tells one rule from another.
OleString GetEntryName(OleString FullExeName);

// The changing operations show any error in a message box and fail.
bool AddApplicationRuleToFirewall(OleString FullExeName);
bool AddApplicationBlockedRuleToFirewall(OleString FullExeName);

// The text a rule is renamed to on its way out: "Quorvex removing " and a
// fresh GUID in braces. No other rule can have it, it is a name the
// firewall takes, and it says what it is to whoever sees it.
inline constexpr const OLECHAR* RemovingRulePrefix = OLESTR("Quorvex removing ");

// Removes exactly `rule`, an object a look-up handed out: the rule is first
// renamed, through its own object, to a name no other rule has, and then
// that name is removed. Which rule of a shared name the firewall's Remove
// takes, whether it takes them all, or compares names ignoring letter case
// is documented nowhere; this way no other rule, of any group, is touched.
// The name the rule was given, or nothing when a step failed (its box
// shown). Should the process end between the two steps, the rule stays under
// its new name, still of the suite's group and for its program, and the
// next removal takes it. A user who may not change the firewall is refused
// at the rename.
std::optional<OleString> RemoveApplicationRuleFromFirewall(const Variant& rule);

// How far a look-up walks the store: to the first rule of the group for the
// program, which tells whether it has one, or to the end, which finds every
// such rule there is.
enum class RuleWalk { UpToFirst, Whole };

// Whether rules of the suite's group exist for the path, and their own
// objects, by which they are removed. A store that could not be read is told
// apart from one without the rule: the failure is shown as the changing
// operations show theirs, so that no caller acts on a store it has not
// seen. A collection that hands out no enumerator has not been read either.
enum class RuleLookup { Found, NotFound, Failed };
struct SuiteRule {
  RuleLookup lookup;
  std::vector<Variant> rules;  // the rules found, in the walk's order; empty unless Found
};
SuiteRule RuleExist(OleString FullExeName, RuleWalk walk = RuleWalk::UpToFirst);

// A found rule's present name, for telling the user which rule is meant; or
// nothing when it cannot be read (its box shown).
std::optional<OleString> NameOfRule(const Variant& rule);
