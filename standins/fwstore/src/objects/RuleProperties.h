// The properties of a rule object: name, number and where the value lives.
#pragma once

#include <array>
#include <cstddef>

#include "DispatchTable.h"
#include "fwstore/RuleValues.h"

enum class PropertyKind { Text, Number, Flag, Interfaces };

struct RuleProperty {
  const OLECHAR* name;
  DISPID id;
  PropertyKind kind;
  std::size_t field;  // index into RuleValues' array of that kind
};

template <typename Field>
constexpr std::size_t FieldIndex(Field field) {
  return static_cast<std::size_t>(field);
}

inline constexpr std::array<RuleProperty, 18> RuleProperties{{
    {OLESTR("Name"), 1, PropertyKind::Text, FieldIndex(RuleText::Name)},
    {OLESTR("Description"), 2, PropertyKind::Text, FieldIndex(RuleText::Description)},
    {OLESTR("ApplicationName"), 3, PropertyKind::Text, FieldIndex(RuleText::ApplicationName)},
    {OLESTR("serviceName"), 4, PropertyKind::Text, FieldIndex(RuleText::ServiceName)},
    {OLESTR("Protocol"), 5, PropertyKind::Number, FieldIndex(RuleNumber::Protocol)},
    {OLESTR("LocalPorts"), 6, PropertyKind::Text, FieldIndex(RuleText::LocalPorts)},
    {OLESTR("RemotePorts"), 7, PropertyKind::Text, FieldIndex(RuleText::RemotePorts)},
    {OLESTR("LocalAddresses"), 8, PropertyKind::Text, FieldIndex(RuleText::LocalAddresses)},
    {OLESTR("RemoteAddresses"), 9, PropertyKind::Text, FieldIndex(RuleText::RemoteAddresses)},
    {OLESTR("IcmpTypesAndCodes"), 10, PropertyKind::Text, FieldIndex(RuleText::IcmpTypesAndCodes)},
    {OLESTR("Direction"), 11, PropertyKind::Number, FieldIndex(RuleNumber::Direction)},
    {OLESTR("Interfaces"), 12, PropertyKind::Interfaces, 0},
    {OLESTR("InterfaceTypes"), 13, PropertyKind::Text, FieldIndex(RuleText::InterfaceTypes)},
    {OLESTR("Enabled"), 14, PropertyKind::Flag, FieldIndex(RuleFlag::Enabled)},
    {OLESTR("Grouping"), 15, PropertyKind::Text, FieldIndex(RuleText::Grouping)},
    {OLESTR("Profiles"), 16, PropertyKind::Number, FieldIndex(RuleNumber::Profiles)},
    {OLESTR("EdgeTraversal"), 17, PropertyKind::Flag, FieldIndex(RuleFlag::EdgeTraversal)},
    {OLESTR("Action"), 18, PropertyKind::Number, FieldIndex(RuleNumber::Action)},
}};

inline constexpr auto RuleMembers = [] {
  std::array<DispatchMember, RuleProperties.size()> members{};
  for (std::size_t i = 0; i < RuleProperties.size(); ++i)
    members[i] = DispatchMember{RuleProperties[i].name, RuleProperties[i].id, MemberGet | MemberPut, 0};
  return members;
}();
