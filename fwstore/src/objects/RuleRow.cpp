#include "RuleRow.h"

#include "fwstore/EFirewallFailure.h"

namespace {

void ThrowIfLost(bool lost) {
  if (lost) throw EFirewallFailure(E_OUTOFMEMORY);
}

}  // namespace

std::optional<OleStringView> RuleRow::Text(RuleText field) const {
  if (cursor_) return cursor_->Text(field);
  ThrowIfLost(lost_);
  const std::optional<OleString>& text = values_.Text(field);
  if (!text) return std::nullopt;
  return OleStringView(*text);
}

std::int32_t RuleRow::Number(RuleNumber field) const {
  if (cursor_) return cursor_->Number(field);
  ThrowIfLost(lost_);
  return values_.Number(field);
}

bool RuleRow::Flag(RuleFlag field) const {
  if (cursor_) return cursor_->Flag(field);
  ThrowIfLost(lost_);
  return values_.Flag(field);
}

RuleValues RuleRow::Values() const {
  if (cursor_) return cursor_->Values();
  ThrowIfLost(lost_);
  return values_;
}

void RuleRow::ReadInPlace(RuleCursor& cursor) noexcept {
  if (!cursor_) values_ = RuleValues();
  cursor_ = &cursor;
  lost_ = false;
}

void RuleRow::Keep() {
  if (!cursor_) return ThrowIfLost(lost_);
  values_ = cursor_->Values();
  cursor_ = nullptr;
}

void RuleRow::Lose() noexcept {
  cursor_ = nullptr;
  lost_ = true;
}
