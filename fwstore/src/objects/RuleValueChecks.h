// What the firewall's rule object takes for each value, checked as the value
// is written: a rule object never holds a value that Add would have to
// refuse, and the order of the writes matters, as on Windows (Protocol
// before the ports). A refused value throws EFirewallFailure(E_INVALIDARG)
// whose description names the property and what it takes.
#pragma once

#include <cstdint>

#include "fwstore/RuleValues.h"

// Every text the objects take: E_INVALIDARG naming `what` (a property, or
// the argument of a method) when it holds a surrogate without its partner.
void CheckWholeCharacters(const OLECHAR* what, Utf16View text);
void CheckText(RuleText field, Utf16View text, const RuleValues& rule);
void CheckNumber(RuleNumber field, std::int32_t number, const RuleValues& rule);
