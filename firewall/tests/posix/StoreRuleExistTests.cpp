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
  const RuleLookup lookup = FindSuiteRule(Path);
  EXPECT_EQ(lookup.Result, RuleLookup::Outcome::StoreUnreadable);
  ASSERT_NE(lookup.Error, nullptr);
  const auto* error = dynamic_cast<const EOleException*>(lookup.Error.get());
  ASSERT_NE(error, nullptr) << lookup.Error->what();
  EXPECT_EQ(static_cast<DWORD>(error->ErrorCode()), 0x80070570u);
}

}  // namespace
