/*
 * Builds a rule's values either from the defaults in the rule table's rows or from a view's
 * contents.
 */
#include "fwstore/RuleValues.h"

RuleValues RuleValues::Defaults() {
  RuleValues values;
// OLESTR works on literals, so a row's default text must be one.
#define QV_DEFAULT_TEXT(field, member, id, column, text, ...) values.Text(RuleText::field) = OleString(OLESTR(text));
#define QV_DEFAULT_NUMBER(field, member, id, column, number, ...) values.Number(RuleNumber::field) = number;
#define QV_DEFAULT_FLAG(field, member, id, column, flag) values.Flag(RuleFlag::field) = flag;
  QV_RULE_TABLE(QV_DEFAULT_TEXT, QV_DEFAULT_NUMBER, QV_DEFAULT_FLAG, QV_RULE_ROW_IGNORED)
#undef QV_DEFAULT_TEXT
#undef QV_DEFAULT_NUMBER
#undef QV_DEFAULT_FLAG
  return values;
}

RuleValues RuleValues::CopyOf(const RuleValuesView& view) {
  RuleValues values;
  // A text the view lacks is skipped, so its slot stays as newly constructed.
  for (std::size_t i = 0; i < RuleTextCount; ++i)
    if (view.texts[i]) values.texts[i].emplace(*view.texts[i]);
  values.numbers = view.numbers;
  values.flags = view.flags;
  return values;
}
