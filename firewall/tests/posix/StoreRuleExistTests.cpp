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
  for (const OLECHAR* asked : {OLESTR("C:\\Suite\\Beacon.exe"), OLESTR("c:\\suite\\BEACON.EXE")}) {
    const SuiteRule found = RuleExist(asked);
    EXPECT_EQ(found.lookup, RuleLookup::Found) << ToUtf8(asked);
    ASSERT_EQ(found.rules.size(), 1u);
    EXPECT_EQ(NameOfRule(found.rules[0]), OleString(OLESTR("C Suite Beacon"))) << "the rule's own, whatever the case asked for";
  }
  EXPECT_EQ(RuleExist(OLESTR("C:\\Suite\\Orbel2.exe")).lookup, RuleLookup::NotFound);
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(StoreTest, UnreadableStoreFailsTheLookUpWhichSaysWhy) {
  {
    std::ofstream file(storeFile, std::ios::binary);
    file << "not a rule store";
  }
  EXPECT_EQ(RuleExist(Path).lookup, RuleLookup::Failed);
  ASSERT_EQ(ShownMessages().size(), 1u);
  const std::string shown = ToUtf8(ShownMessages()[0]);
  EXPECT_EQ(shown.rfind("EOleException ", 0), 0u) << shown;
  EXPECT_TRUE(shown.ends_with(" 80070570")) << shown;
}

}  // namespace
