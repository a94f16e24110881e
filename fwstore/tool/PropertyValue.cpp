#include "PropertyValue.h"

#include <array>
#include <charconv>

#include "Usage.h"

namespace {

enum class ValueKind { Text, Number, Boolean };

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

ValueKind KindOf(std::string_view property) {
  constexpr std::array<std::string_view, 4> numbers{"Protocol", "Direction", "Action", "Profiles"};
  constexpr std::array<std::string_view, 2> booleans{"Enabled", "EdgeTraversal"};
  for (auto name : numbers)
    if (SameIgnoringAsciiCase(property, name)) return ValueKind::Number;
  for (auto name : booleans)
    if (SameIgnoringAsciiCase(property, name)) return ValueKind::Boolean;
  return ValueKind::Text;
}

std::optional<bool> ParseBool(std::string_view text) {
  for (auto yes : {"true", "yes", "1"})
    if (SameIgnoringAsciiCase(text, yes)) return true;
  for (auto no : {"false", "no", "0"})
    if (SameIgnoringAsciiCase(text, no)) return false;
  return std::nullopt;
}

Variant NullValue() {
  Variant value;
  value.get().vt = VT_NULL;
  return value;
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
  PropertyAssignment assignment{FromUtf8(property), Variant()};
  if (text == "@null") {
    assignment.value = NullValue();
    return assignment;
  }
  if (text.starts_with("@@")) text.remove_prefix(1);
  switch (KindOf(property)) {
    case ValueKind::Number: {
      const auto number = ParseInt32(text);
      if (!number) throw EUsage(std::string(property) + " takes a number, not \"" + std::string(text) + "\"");
      assignment.value = Variant::Int32(*number);
      break;
    }
    case ValueKind::Boolean: {
      const auto flag = ParseBool(text);
      if (!flag) throw EUsage(std::string(property) + " takes true or false, not \"" + std::string(text) + "\"");
      assignment.value = Variant::Bool(*flag);
      break;
    }
    case ValueKind::Text:
      assignment.value = Variant::Text(FromUtf8(text));
      break;
  }
  return assignment;
}
