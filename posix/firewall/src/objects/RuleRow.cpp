#include "RuleRow.h"

namespace {

bool IsKey(RuleText field) {
  return field == RuleText::Name || field == RuleText::Grouping || field == RuleText::ApplicationName;
}

}  // namespace

RuleRow::RuleRow(std::string storeFileName, RuleKeys keys)
    : storeFileName_(std::move(storeFileName)), seq_(keys.seq), whole_(false) {
  values_.Text(RuleText::Name) = std::move(keys.name);
  values_.Text(RuleText::Grouping) = std::move(keys.grouping);
  values_.Text(RuleText::ApplicationName) = std::move(keys.applicationName);
}

std::optional<Utf16View> RuleRow::Text(RuleText field) {
  const std::optional<Utf16String>& text = IsKey(field) ? values_.Text(field) : Whole().Text(field);
  if (!text) return std::nullopt;
  return Utf16View(*text);
}

std::int32_t RuleRow::Number(RuleNumber field) {
  return Whole().Number(field);
}

bool RuleRow::Flag(RuleFlag field) {
  return Whole().Flag(field);
}

RuleValues& RuleRow::Whole() {
  if (whole_) return values_;
  std::optional<RuleValues> rule = RuleStore(storeFileName_).RuleAt(seq_);
  // As Item answers for a name no rule has.
  if (!rule) throw EFirewallFailure(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  values_ = std::move(*rule);
  whole_ = true;
  return values_;
}
