// The value `fwstore add` hands to a rule property, typed as a program
// would hand it: numbers as VT_I4, booleans as VT_BOOL, the rest as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Utf16.h"
#include "ole/Variant.h"

struct PropertyAssignment {
  OleString name;
  Variant value;
};

enum class ValueKind { Text, Number, Boolean };

struct SettableProperty {
  std::string name;  // as the tool shows it; the objects answer to it in any case
  ValueKind kind;
};

// Every property a rule takes from a command line, in the order of the rule
// table (fwstore/RuleTable.h). Interfaces, a list, has no text to be given as.
const std::vector<SettableProperty>& SettableProperties();

// Parses "Property=VALUE", the name in any case; the assignment names the
// property as the objects spell it. Throws EUsage, also for a property no
// rule has.
PropertyAssignment ParseAssignment(std::string_view argument);

// Every property ParseAssignment takes, separated by spaces.
std::string SettablePropertyNames();

// Decimal or 0x hexadecimal, within a signed 32-bit range.
std::optional<std::int32_t> ParseInt32(std::string_view text);
