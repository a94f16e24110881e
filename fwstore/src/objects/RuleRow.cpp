#include "RuleRow.h"

#include "fwstore/RuleStore.h"

std::optional<Utf16View> RuleRow::Text(RuleText field) {
  if (!whole_ && RuleKeyList::IsKey(field)) return listing_->Key(rule_, field);
  const std::optional<Utf16String>& text = Whole().Text(field);
  if (!text) return std::nullopt;
  return Utf16View(*text);
}

RuleValues& RuleRow::Whole() {
  if (whole_) return *whole_;
  std::optional<RuleValues> rule = RuleStore(listing_->StoreFileName()).RuleAt(listing_->Seq(rule_));
  // The code Item answers for a name no rule has.
  if (!rule)
    throw EFirewallFailure(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
                           OLESTR("The rule was removed from the firewall rule store \"") +
                               fwstore::FromUtf8(listing_->StoreFileName()) + OLESTR("\" after it was listed."));
  whole_ = std::move(rule);
  return *whole_;
}
