// What the firewall's rule object takes for each value, checked as the value
// is written: a rule object never holds a value that Add would have to
// refuse, and the order of the writes matters, as on Windows (Protocol
// before the ports). A refused value throws EFirewallFailure(E_INVALIDARG)
// whose description names the property and what it takes. Each row of the
// rule table (fwstore/RuleTable.h) names its check here; the store checks
// what it reads back with the same words, so the checks live in the store,
// beneath the objects that check what they are given.
#pragma once

#include <cstdint>
#include <vector>

#include "fwstore/RuleValues.h"

// Every text the objects take: E_INVALIDARG naming `what` (a property, or
// the argument of a method) when it holds a surrogate without its partner.
void CheckWholeCharacters(const OLECHAR* what, OleStringView text);
void CheckText(RuleText field, OleStringView text, const RuleValues& rule);
void CheckNumber(RuleNumber field, std::int32_t number, const RuleValues& rule);

// The same rules for values read back from the store, which another program
// may have written: a value no rule can come to hold, whatever the order of
// its writes, is damage. Each fault names the property and what it takes.
struct ValueFault {
  const OLECHAR* property;
  OleString shown;  // the value, as a message shows it
  const OLECHAR* takes;
};
// Every fault of a rule; empty for a sound one.
std::vector<ValueFault> FaultsOfStoredRule(const RuleValuesView& rule);

// What a number of a rule takes, when `number` is not that; else nullptr.
const OLECHAR* NumberRefusal(RuleNumber field, std::int32_t number) noexcept;

// What the system can report as the active profiles: at least one, and not
// "all", which names no network's profile. nullptr when `profileTypes` is
// that, else what CurrentProfileTypes takes.
const OLECHAR* ProfileTypesRefusal(std::int32_t profileTypes) noexcept;

// The objects' names of the properties (Protocol, LocalPorts, ...).
const OLECHAR* PropertyName(RuleText field) noexcept;
const OLECHAR* PropertyName(RuleNumber field) noexcept;
const OLECHAR* PropertyName(RuleFlag field) noexcept;

// Text the store keeps exactly must be well-formed UTF-16: no surrogate
// without its partner.
bool IsWellFormed(OleStringView text) noexcept;
