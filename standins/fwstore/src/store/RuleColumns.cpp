/*
 * Turns a row of the rules table into a rule's values, collecting a description for a value that
 * cannot be taken instead of converting it. ReadStoredRule does the walk; ReadRuleInRow throws on
 * the first fault it finds, ReadRule copies the result out of the row, and ForEachRuleFault
 * reports faults across the whole table. Texts in a StoredRule point into the row, so they must be
 * used or copied before the next Step().
 */
#include "RuleColumns.h"

#include <limits>

#include "RuleValueChecks.h"
#include "StoreFailures.h"

OleString StoredValueText(const Statement& row, int column) {
  switch (row.ColumnType(column)) {
    case SQLITE_NULL:
      return OLESTR("no value (NULL)");
    case SQLITE_BLOB:
      return OLESTR("binary data (a BLOB)");
    case SQLITE_TEXT: {
      const OleStringView text = row.ColumnTextView(column).value_or(OleStringView());
      // Ill-formed text is described rather than quoted, so the message itself stays well-formed.
      if (!IsWellFormed(text)) return OLESTR("text that is not well-formed UTF-16");
      return OLESTR("\"") + OleString(text) + OLESTR("\"");
    }
    default:
      // Integers and floats: SQLite converts the number to text, so a stored 6.5 is shown as 6.5.
      return OleString(row.ColumnTextView(column).value_or(OleStringView()));
  }
}

namespace {

OleString Fault(const OLECHAR* property, const OleString& shown, const OLECHAR* takes) {
  return OleString(property) + OLESTR(" is ") + shown + OLESTR("; ") + takes;
}

// NULL is a legal text and clears the field; a number or a BLOB is a fault, although SQLite could
// convert it to text.
void ReadText(const Statement& row, int column, RuleText field, StoredRule& rule) {
  const int type = row.ColumnType(column);
  if (type == SQLITE_NULL)
    rule.values.Text(field).reset();
  else if (type == SQLITE_TEXT)
    rule.values.Text(field).emplace(row.ColumnTextViewOf(column));
  else
    rule.faults.push_back(Fault(PropertyName(field), StoredValueText(row, column), OLESTR("it takes text.")));
}

// Every range a rule's numbers may have lies within 32 bits, so a stored
// number beyond them is refused with the words its range is refused with.
void ReadNumber(const Statement& row, int column, RuleNumber field, StoredRule& rule) {
  // The type is tested before the value is read, because sqlite3_column_int64 would quietly turn
  // 6.5 into 6.
  if (row.ColumnType(column) != SQLITE_INTEGER) {
    rule.faults.push_back(Fault(PropertyName(field), StoredValueText(row, column), OLESTR("it takes a whole number.")));
    return;
  }
  const std::int64_t number = row.ColumnInt64(column);
  if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
    // The stored number does not fit NumberRefusal's 32-bit parameter, so -1 is passed to fetch
    // the wording: the Protocol, Direction, Action and Profiles checks all refuse it.
    rule.faults.push_back(Fault(PropertyName(field), StoredValueText(row, column), NumberRefusal(field, -1)));
    return;
  }
  rule.values.Number(field) = static_cast<std::int32_t>(number);
}

// Only the integers 0 and 1 are taken; a 2, a NULL or the text "1" falls through to the fault.
void ReadFlag(const Statement& row, int column, RuleFlag field, StoredRule& rule) {
  if (row.ColumnType(column) == SQLITE_INTEGER) {
    const std::int64_t flag = row.ColumnInt64(column);
    if (flag == 0 || flag == 1) {
      rule.values.Flag(field) = flag == 1;
      return;
    }
  }
  rule.faults.push_back(Fault(PropertyName(field), StoredValueText(row, column), OLESTR("it takes 0 (false) or 1 (true).")));
}

}  // namespace

StoredRule ReadStoredRule(const Statement& row) {
  StoredRule rule;
  rule.seq = row.ColumnInt64(0);
  // The macros read one column per table row and advance this counter, so the query must select
  // exactly QV_SEQ_AND_RULE_COLUMNS, with seq at column 0.
  int column = 1;
#define QV_READ_TEXT(field, ...) ReadText(row, column++, RuleText::field, rule);
#define QV_READ_NUMBER(field, ...) ReadNumber(row, column++, RuleNumber::field, rule);
#define QV_READ_FLAG(field, ...) ReadFlag(row, column++, RuleFlag::field, rule);
  QV_RULE_TABLE(QV_READ_TEXT, QV_READ_NUMBER, QV_READ_FLAG, QV_RULE_ROW_IGNORED)
#undef QV_READ_TEXT
#undef QV_READ_NUMBER
#undef QV_READ_FLAG
  // Values that depend on each other (ports on the protocol) are judged
  // only once each is known to be one a rule can have.
  if (rule.faults.empty())
    for (const ValueFault& fault : FaultsOfStoredRule(rule.values))
      rule.faults.push_back(Fault(fault.property, fault.shown, fault.takes));
  return rule;
}

RuleValuesView ReadRuleInRow(const Statement& row, const StoreName& store) {
  const StoredRule rule = ReadStoredRule(row);
  if (!rule.faults.empty()) throw StoreDamage(DamagedRuleText(store, rule, rule.faults.front()));
  return rule.values;
}

// The copy owns its texts, so the result stays valid after the statement steps on or is finalised.
RuleValues ReadRule(const Statement& row, const StoreName& store) {
  return RuleValues::CopyOf(ReadRuleInRow(row, store));
}

OleString DamagedRuleText(const StoreName& store, const StoredRule& rule, const OleString& fault) {
  const auto& name = rule.values.Text(RuleText::Name);
  const OleString named =
      name ? OLESTR(" (\"") + OleString(*name) + OLESTR("\")") : OleString(OLESTR(" (no name)"));
  return DamagedStoreText(store) + OLESTR("rule ") + FromUtf8(std::to_string(rule.seq)) + named +
         OLESTR(" holds a value no rule can have: ") + fault;
}

void ForEachRuleFault(const StoreConnection& database, const std::function<bool(OleString)>& found) {
  Statement rules(database, SelectRulesInOrder);
  while (rules.Step()) {
    // The rule's name is a view into the current row, so its messages are built before the loop
    // steps again.
    const StoredRule rule = ReadStoredRule(rules);
    for (const OleString& fault : rule.faults)
      if (!found(DamagedRuleText(database.Name(), rule, fault))) return;
  }
}
