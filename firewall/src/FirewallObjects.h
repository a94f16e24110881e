// The firewall's automation objects as every operation of this module opens
// them: its own policy and that policy's rule collection, for one call only.
#pragma once

#include "ole/Automation.h"

inline constexpr const OLECHAR* FwPolicy2ProgId = OLESTR("HNetCfg.FwPolicy2");
inline constexpr const OLECHAR* FwRuleProgId = OLESTR("HNetCfg.FWRule");

struct FirewallPolicy {
  Variant fwPolicy2;
  Variant RulesObject;
};

// Creates the policy object and reads its Rules.
inline FirewallPolicy OpenFirewallPolicy() {
  FirewallPolicy policy;
  policy.fwPolicy2 = CreateOleObject(FwPolicy2ProgId);
  policy.RulesObject = GetProperty(policy.fwPolicy2.get(), OLESTR("Rules"));
  return policy;
}
