#include "firewall/ErrorDisplay.h"
#include "FirewallObjects.h"
#include "firewall/FireWall.h"
#include "ole/Bstr.h"

namespace {

constexpr std::int32_t SuitePort = 4000;

// The nine properties are written one by one in this order because the
// firewall validates each write at once: LocalPorts is only accepted once
// Protocol says TCP. The rule is limited to the profiles active right now.
bool AddApplicationRule(const OleString& FullExeName, const OLECHAR* description, std::int32_t action) {
  return RunShowingErrors([&] {
    FirewallPolicy policy = OpenFirewallPolicy();
    Variant CurrentProfiles = GetProperty(policy.fwPolicy2.get(), OLESTR("CurrentProfileTypes"));
    Variant NewRule = CreateOleObject(FwRuleProgId);
    const VARIANT& rule = NewRule.get();

    SetProperty(rule, OLESTR("Name"), Variant::Text(GetEntryName(FullExeName)).get());
    SetProperty(rule, OLESTR("Description"), Variant::Text(description).get());
    Bstr ApplicationName = Bstr::Copy(FullExeName);
    SetProperty(rule, OLESTR("ApplicationName"), TextByRef(&ApplicationName.get()));
    SetProperty(rule, OLESTR("Protocol"), Variant::Int32(NET_FW_IP_PROTOCOL_TCP).get());
    SetProperty(rule, OLESTR("LocalPorts"), Variant::Int32(SuitePort).get());
    SetProperty(rule, OLESTR("Enabled"), Variant::Bool(true).get());
    SetProperty(rule, OLESTR("Grouping"), Variant::Text(Velmora2000FireWallGroupName).get());
    SetProperty(rule, OLESTR("Profiles"), VariantByRef(&CurrentProfiles.get()));
    SetProperty(rule, OLESTR("Action"), Variant::Int32(action).get());

    CallMethod(policy.RulesObject.get(), OLESTR("Add"), {rule});
  });
}

}  // namespace

bool AddApplicationRuleToFirewall(OleString FullExeName) {
  return AddApplicationRule(FullExeName, OLESTR("Allow network traffic"), NET_FW_ACTION_ALLOW);
}

bool AddApplicationBlockedRuleToFirewall(OleString FullExeName) {
  return AddApplicationRule(FullExeName, OLESTR("Block network traffic"), NET_FW_ACTION_BLOCK);
}
