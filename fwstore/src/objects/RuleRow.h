// The values a rule object reads. A new rule, or one found by name, holds
// them all. One handed out by an enumerator reads its keys (name, group,
// program: what a search looks at) from the enumerator's listing, and the
// rest from the store, in a short read of its own, the first time anything
// else is asked for or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "fwstore/RuleKeyList.h"
#include "fwstore/RuleValues.h"

class RuleRow {
 public:
  explicit RuleRow(RuleValues values) : whole_(std::move(values)) {}
  RuleRow(std::shared_ptr<const RuleKeyList> listing, std::size_t rule)
      : listing_(std::move(listing)), rule_(rule) {}

  // Throw EFirewallFailure when the rest of the rule cannot be read (the
  // store fails, or someone has removed the rule since it was listed).
  std::optional<Utf16View> Text(RuleText field);
  std::int32_t Number(RuleNumber field) { return Whole().Number(field); }
  bool Flag(RuleFlag field) { return Whole().Flag(field); }
  RuleValues& Whole();

 private:
  std::shared_ptr<const RuleKeyList> listing_;
  std::size_t rule_ = 0;
  std::optional<RuleValues> whole_;
};
