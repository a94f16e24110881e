// The properties of a rule object: name, number and where the value lives.
#pragma once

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

inline constexpr std::array<RuleProperty, 18> RuleProperties{{
    {OLESTR("Name"), 1, RuleText::Name},
    {OLESTR("Description"), 2, RuleText::Description},
    {OLESTR("ApplicationName"), 3, RuleText::ApplicationName},
    {OLESTR("serviceName"), 4, RuleText::ServiceName},
    {OLESTR("Protocol"), 5, RuleNumber::Protocol},
    {OLESTR("LocalPorts"), 6, RuleText::LocalPorts},
    {OLESTR("RemotePorts"), 7, RuleText::RemotePorts},
    {OLESTR("LocalAddresses"), 8, RuleText::LocalAddresses},
    {OLESTR("RemoteAddresses"), 9, RuleText::RemoteAddresses},
    {OLESTR("IcmpTypesAndCodes"), 10, RuleText::IcmpTypesAndCodes},
    {OLESTR("Direction"), 11, RuleNumber::Direction},
    {OLESTR("Interfaces"), 12, InterfaceList{}},
    {OLESTR("InterfaceTypes"), 13, RuleText::InterfaceTypes},
    {OLESTR("Enabled"), 14, RuleFlag::Enabled},
    {OLESTR("Grouping"), 15, RuleText::Grouping},
    {OLESTR("Profiles"), 16, RuleNumber::Profiles},
    {OLESTR("EdgeTraversal"), 17, RuleFlag::EdgeTraversal},
    {OLESTR("Action"), 18, RuleNumber::Action},
}};

inline constexpr auto RuleMembers = [] {
  std::array<DispatchMember, RuleProperties.size()> members{};
  for (std::size_t i = 0; i < RuleProperties.size(); ++i)
    members[i] = DispatchMember{RuleProperties[i].name, RuleProperties[i].id, MemberGet | MemberPut, 0};
  return members;
}();
