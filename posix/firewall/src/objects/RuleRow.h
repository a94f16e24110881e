// The values a rule object reads. A new rule, or one found by name, holds
// them all. One handed out by an enumerator holds what the enumerator read
// of every rule (name, group, program: what a search looks at) and reads the
// rest from the store, in a short read of its own, the first time anything
// else is asked for or written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fwstore/RuleStore.h"
#include "fwstore/RuleValues.h"

class RuleRow {
 public:
  explicit RuleRow(RuleValues values) : values_(std::move(values)), whole_(true) {}
  RuleRow(std::string storeFileName, RuleKeys keys);

  // Throw EFirewallFailure when the rest of the rule cannot be read (the
  // store fails, or someone has removed the rule since it was handed out).
  std::optional<Utf16View> Text(RuleText field);
  std::int32_t Number(RuleNumber field);
  bool Flag(RuleFlag field);
  RuleValues& Whole();

 private:
  std::string storeFileName_;
  std::int64_t seq_ = 0;
  RuleValues values_;
  bool whole_;
};
