// Rules written straight into a store's `rules` table, as another program
// (or an older build) may have written them, past the objects and their
// checks. Every column is the one of a row of the rule table
// (fwstore/RuleTable.h): what is not given holds that row's default, what is
// given is an SQL expression over i, the rule's number.
//
//   RuleRows(3000).Set(RuleText::Name, "'rule ' || i").InsertInto(path);
#pragma once

#include <array>
#include <string>
#include <vector>

#include "fwstore/RuleValues.h"

class RuleRows {
 public:
  // Rules numbered i = first to first + count - 1, in that order.
  explicit RuleRows(long count, long first = 1);

  RuleRows& Set(RuleText field, std::string sql);
  RuleRows& Set(RuleNumber field, std::string sql);
  RuleRows& Set(RuleFlag field, std::string sql);

  // One statement that inserts them all: WITH RECURSIVE ... INSERT INTO rules.
  std::string Sql() const;
  // Runs Sql() on a store whose tables are laid out. Throws SqliteError.
  void InsertInto(const std::string& path) const;

 private:
  struct Column {
    const char* name;
    std::string sql;
  };
  long count_;
  long first_;
  std::vector<Column> columns_;  // in the rule table's order
  std::array<std::size_t, RuleTextCount> textColumn_{};
  std::array<std::size_t, RuleNumberCount> numberColumn_{};
  std::array<std::size_t, RuleFlagCount> flagColumn_{};
};
