// Everything a firewall rule holds, as the store keeps it: its texts, numbers
// and flags, each kind numbered in the order of the rule table's rows
// (fwstore/RuleTable.h). Text values are optional because a stored rule may
// lack one (it then reads as a null value).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/Utf16.h"
#include "fwstore/RuleTable.h"

#define QV_RULE_ENUMERATOR(field, ...) field,
#define QV_RULE_ONE(...) +1
enum class RuleText : std::size_t {
  QV_RULE_TABLE(QV_RULE_ENUMERATOR, QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED)
};
inline constexpr std::size_t RuleTextCount =
    0 QV_RULE_TABLE(QV_RULE_ONE, QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED);

enum class RuleNumber : std::size_t {
  QV_RULE_TABLE(QV_RULE_ROW_IGNORED, QV_RULE_ENUMERATOR, QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED)
};
inline constexpr std::size_t RuleNumberCount =
    0 QV_RULE_TABLE(QV_RULE_ROW_IGNORED, QV_RULE_ONE, QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED);

enum class RuleFlag : std::size_t {
  QV_RULE_TABLE(QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED, QV_RULE_ENUMERATOR, QV_RULE_ROW_IGNORED)
};
inline constexpr std::size_t RuleFlagCount =
    0 QV_RULE_TABLE(QV_RULE_ROW_IGNORED, QV_RULE_ROW_IGNORED, QV_RULE_ONE, QV_RULE_ROW_IGNORED);
#undef QV_RULE_ENUMERATOR
#undef QV_RULE_ONE

// The firewall's own values for the numbers a rule holds. In a namespace of
// their own, so that a file may also include the program's firewall module,
// which declares some of the same names for its callers.
namespace fwstore {
inline constexpr std::int32_t NET_FW_IP_PROTOCOL_TCP = 6;
inline constexpr std::int32_t NET_FW_IP_PROTOCOL_UDP = 17;
inline constexpr std::int32_t NET_FW_IP_PROTOCOL_ANY = 256;
inline constexpr std::int32_t NET_FW_RULE_DIR_IN = 1;
inline constexpr std::int32_t NET_FW_RULE_DIR_OUT = 2;
inline constexpr std::int32_t NET_FW_ACTION_BLOCK = 0;
inline constexpr std::int32_t NET_FW_ACTION_ALLOW = 1;
inline constexpr std::int32_t NET_FW_PROFILE2_DOMAIN = 1;
inline constexpr std::int32_t NET_FW_PROFILE2_PRIVATE = 2;
inline constexpr std::int32_t NET_FW_PROFILE2_PUBLIC = 4;
inline constexpr std::int32_t NET_FW_PROFILE2_ALL = 0x7FFFFFFF;
}  // namespace fwstore

// Everything a rule holds, with its texts as `TextType`: owned (RuleValues) or
// seen where they lie (RuleValuesView: a row of the store as a statement
// holds it), so that the checks of a rule's values serve both without
// copying its texts.
template <typename TextType>
struct BasicRuleValues {
  std::array<std::optional<TextType>, RuleTextCount> texts;
  std::array<std::int32_t, RuleNumberCount> numbers{};
  std::array<bool, RuleFlagCount> flags{};

  std::optional<TextType>& Text(RuleText field) { return texts[static_cast<std::size_t>(field)]; }
  const std::optional<TextType>& Text(RuleText field) const { return texts[static_cast<std::size_t>(field)]; }
  std::int32_t& Number(RuleNumber field) { return numbers[static_cast<std::size_t>(field)]; }
  std::int32_t Number(RuleNumber field) const { return numbers[static_cast<std::size_t>(field)]; }
  bool& Flag(RuleFlag field) { return flags[static_cast<std::size_t>(field)]; }
  bool Flag(RuleFlag field) const { return flags[static_cast<std::size_t>(field)]; }

  bool operator==(const BasicRuleValues&) const = default;
};

using RuleValuesView = BasicRuleValues<Utf16View>;

struct RuleValues : BasicRuleValues<Utf16String> {
  // What a new rule object holds before anything is written to it.
  static RuleValues Defaults();

  // A copy of values seen elsewhere.
  static RuleValues CopyOf(const RuleValuesView& view);

  bool operator==(const RuleValues&) const = default;
};

// A rule as the store holds it: the key of its row, which no other rule of
// the store ever has (its place in the order added), and its values.
struct KeyedRule {
  std::int64_t key = 0;
  RuleValues values;
};
