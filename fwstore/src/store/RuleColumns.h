// How a rule lies in the store's `rules` table: the columns in the order the
// RuleText, RuleNumber and RuleFlag fields are numbered, and a row read back
// into a rule's values.
#pragma once

#include <cstddef>

#include "../sqlite/Statement.h"
#include "fwstore/RuleValues.h"

#define QV_RULE_COLUMNS                                                                                  \
  "name, description, application_name, service_name, grouping, local_ports, remote_ports,"             \
  " local_addresses, remote_addresses, icmp_types_and_codes, interface_types, protocol, direction, action," \
  " profiles, enabled, edge_traversal"

inline constexpr int RuleColumnCount = static_cast<int>(RuleTextCount + RuleNumberCount + RuleFlagCount);

// Every rule in the order added: seq is never reused, so it is that order.
inline constexpr char SelectRulesInOrder[] = "SELECT " QV_RULE_COLUMNS " FROM rules ORDER BY seq";

constexpr int ColumnOf(RuleText field) { return static_cast<int>(field); }
constexpr int ColumnOf(RuleNumber field) { return static_cast<int>(RuleTextCount + static_cast<std::size_t>(field)); }
constexpr int ColumnOf(RuleFlag field) {
  return static_cast<int>(RuleTextCount + RuleNumberCount + static_cast<std::size_t>(field));
}

// The rule a statement stands on, copied out of it: QV_RULE_COLUMNS from
// column `first` on.
RuleValues ReadRule(const Statement& row, int first = 0);
