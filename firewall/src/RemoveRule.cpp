#include "firewall/ErrorDisplay.h"
#include "FirewallObjects.h"
#include "firewall/FireWall.h"

// Removes by the name derived from the path, which is the name this program
// gave the rule; a rule the user renamed stays.
bool RemoveApplicationRuleFromFirewall(OleString FullExeName) {
  return RunShowingErrors([&] {
    FirewallPolicy policy = OpenFirewallPolicy();
    CallMethod(policy.RulesObject.get(), OLESTR("Remove"), {Variant::Text(GetEntryName(FullExeName)).get()});
  });
}
