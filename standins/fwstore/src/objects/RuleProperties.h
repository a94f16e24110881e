// The properties of a rule object: name, number and where the value lives,
// from the rule table (fwstore/RuleTable.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <variant>

#include "DispatchTable.h"
#include "fwstore/RuleValues.h"

// Interfaces: a list the objects keep no value of.
struct InterfaceList {
  bool operator==(const InterfaceList&) const = default;
};

// Which value of RuleValues a property reads and writes, typed by its kind.
using RuleField = std::variant<RuleText, RuleNumber, RuleFlag, InterfaceList>;

struct RuleProperty {
  const OLECHAR* name;
  DISPID id;
  RuleField field;
};

// The rows of the rule table, in the order of their DISPIDs.
inline constexpr auto RuleProperties = [] {
#define QV_PROPERTY_TEXT(field, member, id, ...) RuleProperty{OLESTR(member), id, RuleText::field},
#define QV_PROPERTY_NUMBER(field, member, id, ...) RuleProperty{OLESTR(member), id, RuleNumber::field},
#define QV_PROPERTY_FLAG(field, member, id, ...) RuleProperty{OLESTR(member), id, RuleFlag::field},
#define QV_PROPERTY_LIST(field, member, id) RuleProperty{OLESTR(member), id, InterfaceList{}},
  std::array properties{QV_RULE_TABLE(QV_PROPERTY_TEXT, QV_PROPERTY_NUMBER, QV_PROPERTY_FLAG, QV_PROPERTY_LIST)};
#undef QV_PROPERTY_TEXT
#undef QV_PROPERTY_NUMBER
#undef QV_PROPERTY_FLAG
#undef QV_PROPERTY_LIST
  std::sort(properties.begin(), properties.end(),
            [](const RuleProperty& a, const RuleProperty& b) { return a.id < b.id; });
  return properties;
}();

inline constexpr auto RuleMembers = [] {
  std::array<DispatchMember, RuleProperties.size()> members{};
  for (std::size_t i = 0; i < RuleProperties.size(); ++i)
    members[i] = DispatchMember{RuleProperties[i].name, RuleProperties[i].id, MemberGet | MemberPut, 0};
  return members;
}();
