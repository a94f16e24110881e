// Against the system's own firewall objects. Run here under Wine, whose
// objects are incomplete: the policy and its Rules exist, CurrentProfileTypes
// reports "not implemented", and the rule collection knows none of its
// members by name. The boxes are those that really result, with the
// system's own texts.
#include <gtest/gtest.h>

#include "ShownMessages.h"
#include "firewall/FireWall.h"
#include "ole/Errors.h"

namespace {

const OleString Path = OLESTR("C:\\Suite\\Beacon.exe");

class SystemFirewallTest : public testing::Test {
 protected:
  void SetUp() override { ShownMessages().clear(); }
};

TEST_F(SystemFirewallTest, AddingStopsAtTheProfilesWithOneBox) {
  EXPECT_FALSE(AddApplicationRuleToFirewall(Path));
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{OLESTR("EOleException ") + SystemErrorText(E_NOTIMPL) + OLESTR(" 80004001")});
}

TEST_F(SystemFirewallTest, RemovingStopsAtTheCollectionWithOneBox) {
  EXPECT_FALSE(RemoveApplicationRuleFromFirewall(Path));
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{OLESTR("EOleSysError:") + SystemErrorText(TYPE_E_ELEMENTNOTFOUND)});
}

TEST_F(SystemFirewallTest, LookUpCannotReadTheStoreAndSaysSoOnlyWhenAsked) {
  EXPECT_FALSE(RuleExist(Path));
  EXPECT_TRUE(ShownMessages().empty());

  EXPECT_EQ(FindSuiteRule(Path), RuleLookup::Failed);
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{OLESTR("EOleSysError:") + SystemErrorText(TYPE_E_ELEMENTNOTFOUND)});
}

}  // namespace
