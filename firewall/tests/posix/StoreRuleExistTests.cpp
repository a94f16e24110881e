#include <fstream>

#include "StoreFixture.h"
#include "firewall/FireWall.h"

namespace {

const OleString Path = OLESTR("C:\\Suite\\Beacon.exe");

TEST_F(StoreTest, MissingStoreHasNoRule) {
  EXPECT_EQ(FindSuiteRule(Path).Result, RuleLookup::Outcome::NotFound);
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
  EXPECT_EQ(FindSuiteRule(Path).Result, RuleLookup::Outcome::NotFound);
}

TEST_F(StoreTest, NonASCIICaseDifferenceIsAnotherProgram) {
  AddByHand({"Name=A", "Grouping=Velmora 2000", "ApplicationName=C:\\Suite\\élan.exe"});
  EXPECT_FALSE(RuleExist(OLESTR("C:\\Suite\\Élan.exe")));
  EXPECT_TRUE(RuleExist(OLESTR("C:\\SUITE\\élan.EXE")));
}

TEST_F(StoreTest, RuleWithoutProgramIsSkipped) {
  AddByHand({"Name=No program", "Grouping=Velmora 2000", "ApplicationName=@null"});
  EXPECT_EQ(FindSuiteRule(Path).Result, RuleLookup::Outcome::NotFound);
  AddByHand({"Name=Beacon", "Grouping=Velmora 2000", "ApplicationName=C:\\Suite\\Beacon.exe"});
  EXPECT_EQ(FindSuiteRule(Path).Result, RuleLookup::Outcome::Found);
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
