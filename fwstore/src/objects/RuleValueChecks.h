// What the firewall's rule object takes for each value, checked as the value
// is written: a rule object never holds a value that Add would have to
// refuse, and the order of the writes matters, as on Windows (Protocol
// before the ports). A refused value throws EFirewallFailure(E_INVALIDARG)
// whose description names the property and what it takes.
#pragma once

#include <cstdint>

#include "fwstore/RuleValues.h"

void CheckText(RuleText field, Utf16View text, const RuleValues& rule);
void CheckNumber(RuleNumber field, std::int32_t number, const RuleValues& rule);
