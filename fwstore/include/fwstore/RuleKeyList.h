// The keys of every rule of a store (what a search looks at: name, group,
// program) and where the rest of each rule lies, in the order added, as one
// read of the store found them.
//
// Much of what a listing costs is the memory it fills: the rules and their
// texts are kept in blocks that are never moved or grown (a long listing
// never copies what it already holds), and each group, which many rules
// share, is kept once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "fwstore/EFirewallFailure.h"
#include "fwstore/RuleValues.h"
#include "fwstore/Utf16.h"

class RuleKeyList {
 public:
  explicit RuleKeyList(std::string storeFileName) : storeFileName_(std::move(storeFileName)) {}

  static constexpr bool IsKey(RuleText field) noexcept {
    return field == RuleText::Name || field == RuleText::Grouping || field == RuleText::ApplicationName;
  }

  const std::string& StoreFileName() const noexcept { return storeFileName_; }
  std::size_t Size() const noexcept { return rules_.size(); }
  // A rule's place in the order added (the store's seq): never reused, so it
  // names that rule and no other for as long as the rule is there.
  std::int64_t Seq(std::size_t rule) const noexcept { return rules_[rule].seq; }
  // A key of a rule (IsKey); none for a null value. Lasts as long as the list.
  std::optional<Utf16View> Key(std::size_t rule, RuleText field) const noexcept;

  // Set when the store failed after these rules were read: it could not be
  // read to its end, and what is missing is unknown.
  const std::optional<EFirewallFailure>& Failure() const noexcept { return failure_; }

  // Throws std::bad_alloc.
  void Append(std::int64_t seq, std::optional<Utf16View> name, std::optional<Utf16View> grouping,
              std::optional<Utf16View> applicationName);
  void StopAt(EFirewallFailure failure) { failure_ = std::move(failure); }

 private:
  static constexpr std::uint32_t kNull = 0xFFFFFFFF;
  struct Span {
    std::uint32_t block = 0;
    std::uint32_t start = 0;
    std::uint32_t length = kNull;
  };
  struct Entry {
    std::int64_t seq;
    std::array<Span, 3> keys;  // name, grouping, application name
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(Utf16View text) const noexcept { return std::hash<Utf16View>{}(text); }
  };
  // Throw std::bad_alloc, also for texts beyond what a Span can address.
  Span Keep(const std::optional<Utf16View>& text);
  Span KeepGroup(const std::optional<Utf16View>& group);

  std::string storeFileName_;
  std::deque<Entry> rules_;
  // Each filled up to the capacity it was made with, never past it.
  std::vector<Utf16String> blocks_;
  std::unordered_map<Utf16String, Span, TextHash, std::equal_to<>> groups_;
  std::optional<EFirewallFailure> failure_;
};
