/*
 * Builds one INSERT for many rules from the columns of the rule table. The constructor gives each
 * column its row's default as an SQL literal and notes the column's position by field; Set
 * replaces the expression at that position, and Sql joins names and expressions in the same order.
 */
#include "fwstore/testing/RuleRows.h"

#include "fwstore/testing/StoreSql.h"

namespace {

// Doubles single quotes, as an SQL literal needs: a'b becomes 'a''b'.
std::string SqlText(const char* text) {
  std::string quoted = "'";
  for (const char* c = text; *c; ++c) quoted += *c == '\'' ? std::string("''") : std::string(1, *c);
  return quoted + "'";
}

}  // namespace

RuleRows::RuleRows(long count, long first) : count_(count), first_(first) {
// The position is taken before the push, so it is the new column's own index.
#define QV_ROW_TEXT(field, member, id, column, text, ...)         \
  textColumn_[static_cast<std::size_t>(RuleText::field)] = columns_.size(); \
  columns_.push_back({column, SqlText(text)});
#define QV_ROW_NUMBER(field, member, id, column, number, ...)        \
  numberColumn_[static_cast<std::size_t>(RuleNumber::field)] = columns_.size(); \
  columns_.push_back({column, std::to_string(number)});
#define QV_ROW_FLAG(field, member, id, column, flag)              \
  flagColumn_[static_cast<std::size_t>(RuleFlag::field)] = columns_.size(); \
  columns_.push_back({column, (flag) ? "1" : "0"});
  QV_RULE_TABLE(QV_ROW_TEXT, QV_ROW_NUMBER, QV_ROW_FLAG, QV_RULE_ROW_IGNORED)
#undef QV_ROW_TEXT
#undef QV_ROW_NUMBER
#undef QV_ROW_FLAG
}

RuleRows& RuleRows::Set(RuleText field, std::string sql) {
  columns_[textColumn_[static_cast<std::size_t>(field)]].sql = std::move(sql);
  return *this;
}

RuleRows& RuleRows::Set(RuleNumber field, std::string sql) {
  columns_[numberColumn_[static_cast<std::size_t>(field)]].sql = std::move(sql);
  return *this;
}

RuleRows& RuleRows::Set(RuleFlag field, std::string sql) {
  columns_[flagColumn_[static_cast<std::size_t>(field)]].sql = std::move(sql);
  return *this;
}

std::string RuleRows::Sql() const {
  std::string names;
  std::string values;
  for (const Column& column : columns_) {
    names += (names.empty() ? "" : ", ") + std::string(column.name);
    values += (values.empty() ? "" : ", ") + column.sql;
  }
  // For first 5 and count 3 the counter runs 5, 6, 7. The recursion gives its first row even for
  // count 0; the outer i < 5 then drops it, and no rule is inserted.
  return "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(first_) + " UNION ALL SELECT i + 1 FROM n WHERE i < " +
         std::to_string(first_ + count_ - 1) + ") INSERT INTO rules (" + names + ") SELECT " + values +
         " FROM n WHERE i < " + std::to_string(first_ + count_) + ";";
}

void RuleRows::InsertInto(const std::string& path) const {
  RunSql(path, Sql());
}
