// How a rule lies in the store's `rules` table: the columns in the order the
// RuleText, RuleNumber and RuleFlag fields are numbered, and a row read back
// into a rule's values.
#pragma once

#include "../sqlite/Statement.h"
#include "fwstore/RuleValues.h"

#define QV_RULE_COLUMNS                                                                                  \
  "name, description, application_name, service_name, grouping, local_ports, remote_ports,"             \
  " local_addresses, remote_addresses, icmp_types_and_codes, interface_types, protocol, direction, action," \
  " profiles, enabled, edge_traversal"

inline constexpr int RuleColumnCount = static_cast<int>(RuleTextCount + RuleNumberCount + RuleFlagCount);

// Every rule in the order added: seq is never reused, so it is that order.
inline constexpr char SelectRulesInOrder[] = "SELECT " QV_RULE_COLUMNS " FROM rules ORDER BY seq";

// The rule a statement of QV_RULE_COLUMNS stands on, copied out of it.
RuleValues ReadRule(const Statement& row);
