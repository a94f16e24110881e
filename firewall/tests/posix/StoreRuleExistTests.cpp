// The look-up over the real store: what the program adds, the store's own
// enumerator hands back and the matching finds; and the store's own error
// reaching the look-up. Which rules match is the business of the table over
// fakes (RuleExistTests.cpp), not repeated here.
#include <fstream>

#include "StoreFixture.h"
#include "firewall/FireWall.h"

namespace {

const OleString Path = OLESTR("C:\\Suite\\Beacon.exe");

TEST_F(StoreTest, FindsTheRuleItAddedWhateverTheASCIICaseOfThePath) {
  ASSERT_TRUE(AddApplicationBlockedRuleToFirewall(Path));
  EXPECT_TRUE(RuleExist(Path));
  EXPECT_TRUE(RuleExist(OLESTR("c:\\suite\\BEACON.EXE")));
  EXPECT_FALSE(RuleExist(OLESTR("C:\\Suite\\Orbel2.exe")));
}

TEST_F(StoreTest, UnreadableStoreIsSilentlyNoRuleButTheLookUpSaysWhy) {
  {
    std::ofstream file(storeFile, std::ios::binary);
    file << "not a rule store";
  }
  EXPECT_FALSE(RuleExist(Path));
  EXPECT_TRUE(ShownMessages().empty());
  EXPECT_EQ(FindSuiteRule(Path), RuleLookup::Failed);
  ASSERT_EQ(ShownMessages().size(), 1u);
  const std::string shown = ToUtf8(ShownMessages()[0]);
  EXPECT_EQ(shown.rfind("EOleException ", 0), 0u) << shown;
  EXPECT_TRUE(shown.ends_with(" 80070570")) << shown;
}

}  // namespace
