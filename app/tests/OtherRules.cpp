#include "OtherRules.h"

#include "fwstore/testing/RuleRows.h"

void AddOtherRules(const std::string& file, int count) {
  // Values every rule may have: TCP with a port, inbound, allowing, all profiles.
  RuleRows(count)
      .Set(RuleText::Name, "'Other rule ' || i")
      .Set(RuleText::Description, "'Another program''s rule'")
      .Set(RuleText::ApplicationName, "'C:\\Program Files\\Vendor\\App' || i || '.exe'")
      .Set(RuleText::Grouping, "'Vendor group ' || (i % 97)")
      .Set(RuleText::LocalPorts, "'8080'")
      .Set(RuleNumber::Protocol, "6")
      .Set(RuleFlag::Enabled, "1")
      .InsertInto(file);
}
