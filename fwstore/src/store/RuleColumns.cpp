#include "RuleColumns.h"

RuleValues ReadRule(const Statement& row) {
  RuleValues rule;
  int column = 0;
  for (auto& text : rule.texts) text = row.ColumnText(column++);
  for (auto& number : rule.numbers) number = static_cast<std::int32_t>(row.ColumnInt64(column++));
  for (auto& flag : rule.flags) flag = row.ColumnInt64(column++) != 0;
  return rule;
}
