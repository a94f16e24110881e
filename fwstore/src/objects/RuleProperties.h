// The properties of a rule object: name, number and where the value lives.
#pragma once

#include <array>
#include <cstddef>

#include "DispatchTable.h"
#include "fwstore/RuleValues.h"

enum class PropertyKind { Text, Number, Flag, Interfaces };

struct RuleProperty {
  const char16_t* name;
  DISPID id;
  PropertyKind kind;
  std::size_t field;  // index into RuleValues' array of that kind
};

template <typename Field>
constexpr std::size_t FieldIndex(Field field) {
  return static_cast<std::size_t>(field);
}

inline constexpr std::array<RuleProperty, 18> RuleProperties{{
    {u"Name", 1, PropertyKind::Text, FieldIndex(RuleText::Name)},
    {u"Description", 2, PropertyKind::Text, FieldIndex(RuleText::Description)},
    {u"ApplicationName", 3, PropertyKind::Text, FieldIndex(RuleText::ApplicationName)},
    {u"serviceName", 4, PropertyKind::Text, FieldIndex(RuleText::ServiceName)},
    {u"Protocol", 5, PropertyKind::Number, FieldIndex(RuleNumber::Protocol)},
    {u"LocalPorts", 6, PropertyKind::Text, FieldIndex(RuleText::LocalPorts)},
    {u"RemotePorts", 7, PropertyKind::Text, FieldIndex(RuleText::RemotePorts)},
    {u"LocalAddresses", 8, PropertyKind::Text, FieldIndex(RuleText::LocalAddresses)},
    {u"RemoteAddresses", 9, PropertyKind::Text, FieldIndex(RuleText::RemoteAddresses)},
    {u"IcmpTypesAndCodes", 10, PropertyKind::Text, FieldIndex(RuleText::IcmpTypesAndCodes)},
    {u"Direction", 11, PropertyKind::Number, FieldIndex(RuleNumber::Direction)},
    {u"Interfaces", 12, PropertyKind::Interfaces, 0},
    {u"InterfaceTypes", 13, PropertyKind::Text, FieldIndex(RuleText::InterfaceTypes)},
    {u"Enabled", 14, PropertyKind::Flag, FieldIndex(RuleFlag::Enabled)},
    {u"Grouping", 15, PropertyKind::Text, FieldIndex(RuleText::Grouping)},
    {u"Profiles", 16, PropertyKind::Number, FieldIndex(RuleNumber::Profiles)},
    {u"EdgeTraversal", 17, PropertyKind::Flag, FieldIndex(RuleFlag::EdgeTraversal)},
    {u"Action", 18, PropertyKind::Number, FieldIndex(RuleNumber::Action)},
}};

inline constexpr auto RuleMembers = [] {
  std::array<DispatchMember, RuleProperties.size()> members{};
  for (std::size_t i = 0; i < RuleProperties.size(); ++i)
    members[i] = DispatchMember{RuleProperties[i].name, RuleProperties[i].id, MemberGet | MemberPut, 0};
  return members;
}();
