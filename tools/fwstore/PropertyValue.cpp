#include "PropertyValue.h"

#include <charconv>

#include "Usage.h"
#include "base/AsciiCase.h"
#include "fwstore/RuleTable.h"

namespace {

// Found whatever the case, as the objects find their members.
const SettableProperty* FindProperty(std::string_view name) {
  for (const SettableProperty& property : SettableProperties())
    if (AsciiEqualIgnoreCase<char>(name, property.name)) return &property;
  return nullptr;
}

// What @null hands over: a rule takes it for "no program" in ApplicationName.
Variant NullValue() {
  Variant null;
  null.get().vt = VT_NULL;
  return null;
}

std::optional<bool> ParseBool(std::string_view text) {
  for (auto yes : {"true", "yes", "1"})
    if (AsciiEqualIgnoreCase<char>(text, yes)) return true;
  for (auto no : {"false", "no", "0"})
    if (AsciiEqualIgnoreCase<char>(text, no)) return false;
  return std::nullopt;
}

}  // namespace

namespace {

// A name as the tool shows it: with a capital first, as every other is
// (the firewall's object spells one "serviceName").
std::string ShownName(std::string_view member) {
  std::string name(member);
  if (!name.empty()) name[0] = AsciiUpper(name[0]);
  return name;
}

}  // namespace

const std::vector<SettableProperty>& SettableProperties() {
  static const std::vector<SettableProperty> properties{
#define QV_SETTABLE_TEXT(field, member, ...) {ShownName(member), ValueKind::Text},
#define QV_SETTABLE_NUMBER(field, member, ...) {ShownName(member), ValueKind::Number},
#define QV_SETTABLE_FLAG(field, member, ...) {ShownName(member), ValueKind::Boolean},
      QV_RULE_TABLE(QV_SETTABLE_TEXT, QV_SETTABLE_NUMBER, QV_SETTABLE_FLAG, QV_RULE_ROW_IGNORED)
#undef QV_SETTABLE_TEXT
#undef QV_SETTABLE_NUMBER
#undef QV_SETTABLE_FLAG
  };
  return properties;
}

std::string SettablePropertyNames() {
  std::string names;
  for (const SettableProperty& property : SettableProperties())
    names += (names.empty() ? "" : " ") + property.name;
  return names;
}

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
  const std::string_view given = argument.substr(0, equals);
  const SettableProperty* found = FindProperty(given);
  if (!found)
    throw EUsage("a rule has no property \"" + std::string(given) + "\"; add takes " + SettablePropertyNames());
  const std::string property(found->name);
  std::string_view text = argument.substr(equals + 1);
  PropertyAssignment assignment{FromUtf8(property), Variant()};
  if (text == "@null") {
    assignment.value = NullValue();
    return assignment;
  }
  if (text.starts_with("@@")) text.remove_prefix(1);
  switch (found->kind) {
    case ValueKind::Number: {
      const auto number = ParseInt32(text);
      if (!number) throw EUsage(property + " takes a number, not \"" + std::string(text) + "\"");
      assignment.value = Variant::Int32(*number);
      break;
    }
    case ValueKind::Boolean: {
      const auto flag = ParseBool(text);
      if (!flag) throw EUsage(property + " takes true or false, not \"" + std::string(text) + "\"");
      assignment.value = Variant::Bool(*flag);
      break;
    }
    case ValueKind::Text:
      assignment.value = Variant::Text(FromUtf8(text));
      break;
  }
  return assignment;
}
