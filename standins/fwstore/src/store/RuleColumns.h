// How a rule lies in the store's `rules` table: a column for each row of the
// rule table, in its order, and a row read back into a rule's values. What is read back is checked as strictly as what a
// rule object is given: another program may have written the row, and a
// value no rule can have is damage, never coerced into one it can.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../sqlite/Statement.h"
#include "StoreConnection.h"
#include "fwstore/RuleValues.h"
#include "fwstore/StoreName.h"

// What a rule is read back with: its place in the order added first, then a
// column for each row of the rule table (fwstore/RuleTable.h), in its order.
#define QV_SEQ_AND_RULE_COLUMNS "seq" QV_RULE_COLUMNS_AFTER_SEQ

// Every rule in the order added: seq is never reused, so it is that order.
inline constexpr char SelectRulesInOrder[] = "SELECT " QV_SEQ_AND_RULE_COLUMNS " FROM rules ORDER BY seq";

// The row a statement of QV_SEQ_AND_RULE_COLUMNS stands on, with a
// description of each value in it that no rule can have ("Protocol is 6.5;
// Protocol takes ..."). Its texts are seen in the row, valid until the
// statement steps again; a faulty value is left as it was.
struct StoredRule {
  std::int64_t seq = 0;
  RuleValuesView values;
  std::vector<OleString> faults;
};
StoredRule ReadStoredRule(const Statement& row);

// The same row as a rule, its texts seen in the row; throws EFirewallFailure
// (HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT)) naming the store, the rule and the
// property for its first fault.
RuleValuesView ReadRuleInRow(const Statement& row, const StoreName& store);
// The same, copied out of the row.
RuleValues ReadRule(const Statement& row, const StoreName& store);

// What a column holds, for a message: numbers as SQLite writes them, text
// quoted, and what it is for anything else ("binary data (a BLOB)").
OleString StoredValueText(const Statement& row, int column);

// "The firewall rule store "..." is damaged: rule 12 ("x") holds a value no
// rule can have: " and the fault.
OleString DamagedRuleText(const StoreName& store, const StoredRule& rule, const OleString& fault);

// Each value of the store's rules that no rule can have, described as
// DamagedRuleText describes it, rule by rule in the order added; `found`
// returns false to hear of no more.
void ForEachRuleFault(const StoreConnection& database, const std::function<bool(OleString)>& found);
