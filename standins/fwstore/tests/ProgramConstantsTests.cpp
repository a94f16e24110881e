// The firewall's numbers as the stand-in keeps them and as the program's
// firewall module sends them: one file can include both, and they agree.
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "firewall/FireWall.h"
#include "fwstore/RuleValues.h"
#include "ole/Automation.h"

namespace {

static_assert(fwstore::NET_FW_ACTION_ALLOW == NET_FW_ACTION_ALLOW);
static_assert(fwstore::NET_FW_IP_PROTOCOL_TCP == NET_FW_IP_PROTOCOL_TCP);

using ProgramConstantsTest = StoreFixture;

TEST_F(ProgramConstantsTest, NewRule_AllowsAsTheProgramSpellsIt) {
  const Variant rule = NewRule();
  EXPECT_EQ(GetProperty(rule.get(), OLESTR("Action")).get().lVal, NET_FW_ACTION_ALLOW);
  SetProperty(rule.get(), OLESTR("Protocol"), Variant::Int32(NET_FW_IP_PROTOCOL_TCP).get());
  SetProperty(rule.get(), OLESTR("LocalPorts"), Variant::Text(OLESTR("4000")).get());
  EXPECT_EQ(VariantToText(GetProperty(rule.get(), OLESTR("LocalPorts")).get()), OLESTR("4000"));
}

}  // namespace
