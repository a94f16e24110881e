#include <fstream>

#include "StoreFixture.h"
#include "firewall/FireWall.h"

namespace {

const OleString Path = OLESTR("C:\\Suite\\Beacon.exe");

TEST_F(StoreTest, MissingStoreHasNoRule) {
  EXPECT_EQ(FindSuiteRule(Path), RuleLookup::NotFound);
  EXPECT_FALSE(RuleExist(Path));
}

TEST_F(StoreTest, FindsTheRuleItAddedWhateverTheASCIICaseOfThePath) {
  ASSERT_TRUE(AddApplicationBlockedRuleToFirewall(Path));
  EXPECT_TRUE(RuleExist(Path));
  EXPECT_TRUE(RuleExist(OLESTR("c:\\suite\\BEACON.EXE")));
  EXPECT_FALSE(RuleExist(OLESTR("C:\\Suite\\Orbel2.exe")));
}

TEST_F(StoreTest, GroupMustMatchExactly) {
  AddByHand({"Name=A", "Grouping=velmora 2000", "ApplicationName=C:\\Suite\\Beacon.exe"});
  AddByHand({"Name=B", "Grouping=Velmora 2000 ", "ApplicationName=C:\\Suite\\Beacon.exe"});
  AddByHand({"Name=C", "Grouping=", "ApplicationName=C:\\Suite\\Beacon.exe"});
  AddByHand({"Name=D", "ApplicationName=C:\\Suite\\Beacon.exe"});
  EXPECT_EQ(FindSuiteRule(Path), RuleLookup::NotFound);
}

TEST_F(StoreTest, NonASCIICaseDifferenceIsAnotherProgram) {
  AddByHand({"Name=A", "Grouping=Velmora 2000", "ApplicationName=C:\\Suite\\élan.exe"});
  EXPECT_FALSE(RuleExist(OLESTR("C:\\Suite\\Élan.exe")));
  EXPECT_TRUE(RuleExist(OLESTR("C:\\SUITE\\élan.EXE")));
}

TEST_F(StoreTest, RuleWithoutProgramIsSkipped) {
  AddByHand({"Name=No program", "Grouping=Velmora 2000", "ApplicationName=@null"});
  EXPECT_EQ(FindSuiteRule(Path), RuleLookup::NotFound);
  AddByHand({"Name=Beacon", "Grouping=Velmora 2000", "ApplicationName=C:\\Suite\\Beacon.exe"});
  EXPECT_EQ(FindSuiteRule(Path), RuleLookup::Found);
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
