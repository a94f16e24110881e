// The values a rule object reads: its own, or those of the rule an
// enumerator's walk stands on, read in place while the walk stays there.
// Before the walk moves on, the enumerator has a rule that someone still
// holds keep a copy, so a rule object always reads its own rule.
#pragma once

#include <cstdint>
#include <optional>

#include "../store/RuleCursor.h"
#include "fwstore/RuleValues.h"

class RuleRow {
 public:
  explicit RuleRow(RuleValues values) : values_(std::move(values)) {}
  explicit RuleRow(RuleCursor& cursor) : cursor_(&cursor) {}

  // Throw EFirewallFailure when a row read in place cannot be read.
  std::optional<OleStringView> Text(RuleText field) const;
  std::int32_t Number(RuleNumber field) const;
  bool Flag(RuleFlag field) const;
  RuleValues Values() const;

  bool InPlace() const noexcept { return cursor_ != nullptr; }
  // From now on, the rule the walk stands on.
  void ReadInPlace(RuleCursor& cursor) noexcept;
  // Copies the values out of the walk, which is about to move on (or is to
  // be written).
  void Keep();
  // When even that failed: the row then reads as out of memory.
  void Lose() noexcept;
  // Its own values, to change; only for a row that is not in place.
  RuleValues& Own() noexcept { return values_; }

 private:
  RuleCursor* cursor_ = nullptr;
  RuleValues values_;
  bool lost_ = false;
};
