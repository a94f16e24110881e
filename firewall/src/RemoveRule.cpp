#include "firewall/ErrorDisplay.h"
#include "FirewallObjects.h"
#include "firewall/FireWall.h"

bool RemoveApplicationRuleFromFirewall(OleString Name) {
  return RunShowingErrors([&] {
    FirewallPolicy policy = OpenFirewallPolicy();
    CallMethod(policy.RulesObject.get(), OLESTR("Remove"), {Variant::Text(Name).get()});
  });
}
