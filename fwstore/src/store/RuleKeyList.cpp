#include "fwstore/RuleKeyList.h"

#include <algorithm>
#include <new>

namespace {

// Within what the allocator hands out from its heap rather than from fresh
// pages of their own.
constexpr std::size_t kBlockLength = 32 * 1024;

std::size_t SlotOf(RuleText field) noexcept {
  switch (field) {
    case RuleText::Name:
      return 0;
    case RuleText::Grouping:
      return 1;
    default:
      return 2;
  }
}

}  // namespace

std::optional<Utf16View> RuleKeyList::Key(std::size_t rule, RuleText field) const noexcept {
  const Span& span = rules_[rule].keys[SlotOf(field)];
  if (span.length == kNull) return std::nullopt;
  return Utf16View(blocks_[span.block]).substr(span.start, span.length);
}

RuleKeyList::Span RuleKeyList::Keep(const std::optional<Utf16View>& text) {
  if (!text) return {};
  if (text->size() >= kNull) throw std::bad_alloc();
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < text->size()) {
    Utf16String block;
    block.reserve(std::max(kBlockLength, text->size()));
    blocks_.push_back(std::move(block));
  }
  Utf16String& block = blocks_.back();
  const Span span{static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(block.size()),
                  static_cast<std::uint32_t>(text->size())};
  block.append(*text);
  return span;
}

RuleKeyList::Span RuleKeyList::KeepGroup(const std::optional<Utf16View>& group) {
  if (!group) return {};
  if (const auto known = groups_.find(*group); known != groups_.end()) return known->second;
  const Span span = Keep(group);
  groups_.emplace(Utf16String(*group), span);
  return span;
}

void RuleKeyList::Append(std::int64_t seq, std::optional<Utf16View> name, std::optional<Utf16View> grouping,
                         std::optional<Utf16View> applicationName) {
  rules_.push_back({seq, {Keep(name), KeepGroup(grouping), Keep(applicationName)}});
}
