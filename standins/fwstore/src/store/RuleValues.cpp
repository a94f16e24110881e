#include "fwstore/RuleValues.h"

RuleValues RuleValues::Defaults() {
  RuleValues values;
  for (auto& text : values.texts) text = Utf16String();
  for (RuleText anyAddressOrPort :
       {RuleText::LocalPorts, RuleText::RemotePorts, RuleText::LocalAddresses, RuleText::RemoteAddresses})
    values.Text(anyAddressOrPort) = Utf16String(OLESTR("*"));
  values.Text(RuleText::InterfaceTypes) = Utf16String(OLESTR("All"));
  values.Number(RuleNumber::Protocol) = fwstore::NET_FW_IP_PROTOCOL_ANY;
  values.Number(RuleNumber::Direction) = fwstore::NET_FW_RULE_DIR_IN;
  values.Number(RuleNumber::Action) = fwstore::NET_FW_ACTION_ALLOW;
  values.Number(RuleNumber::Profiles) = fwstore::NET_FW_PROFILE2_ALL;
  values.Flag(RuleFlag::Enabled) = false;
  values.Flag(RuleFlag::EdgeTraversal) = false;
  return values;
}

RuleValues RuleValues::CopyOf(const RuleValuesView& view) {
  RuleValues values;
  for (std::size_t i = 0; i < RuleTextCount; ++i)
    if (view.texts[i]) values.texts[i].emplace(*view.texts[i]);
  values.numbers = view.numbers;
  values.flags = view.flags;
  return values;
}
