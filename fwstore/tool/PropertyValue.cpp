#include "PropertyValue.h"

#include <array>
#include <charconv>

#include "Usage.h"
#include "base/AsciiCase.h"

namespace {

enum class ValueKind { Text, Number, Boolean };

ValueKind KindOf(std::string_view property) {
  constexpr std::array<std::string_view, 4> numbers{"Protocol", "Direction", "Action", "Profiles"};
  constexpr std::array<std::string_view, 2> booleans{"Enabled", "EdgeTraversal"};
  for (auto name : numbers)
    if (AsciiEqualIgnoreCase<char>(property, name)) return ValueKind::Number;
  for (auto name : booleans)
    if (AsciiEqualIgnoreCase<char>(property, name)) return ValueKind::Boolean;
  return ValueKind::Text;
}

std::optional<bool> ParseBool(std::string_view text) {
  for (auto yes : {"true", "yes", "1"})
    if (AsciiEqualIgnoreCase<char>(text, yes)) return true;
  for (auto no : {"false", "no", "0"})
    if (AsciiEqualIgnoreCase<char>(text, no)) return false;
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

PropertyAssignment ParseAssignment(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string_view::npos || equals == 0)
    throw EUsage("expected Property=VALUE, not \"" + std::string(argument) + "\"");
  const std::string_view property = argument.substr(0, equals);
  std::string_view text = argument.substr(equals + 1);
  PropertyAssignment assignment{fwstore::FromUtf8(property), OwnedVariant()};
  if (text == "@null") {
    assignment.value = NullVariant();
    return assignment;
  }
  if (text.starts_with("@@")) text.remove_prefix(1);
  switch (KindOf(property)) {
    case ValueKind::Number: {
      const auto number = ParseInt32(text);
      if (!number) throw EUsage(std::string(property) + " takes a number, not \"" + std::string(text) + "\"");
      assignment.value = Int32Variant(*number);
      break;
    }
    case ValueKind::Boolean: {
      const auto flag = ParseBool(text);
      if (!flag) throw EUsage(std::string(property) + " takes true or false, not \"" + std::string(text) + "\"");
      assignment.value = BoolVariant(*flag);
      break;
    }
    case ValueKind::Text:
      assignment.value = TextVariant(fwstore::FromUtf8(text));
      break;
  }
  return assignment;
}
