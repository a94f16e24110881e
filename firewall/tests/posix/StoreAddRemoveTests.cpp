#include <fstream>

#include "StoreFixture.h"
#include "firewall/FireWall.h"

namespace {

const OleString Path = OLESTR("C:\\Suite\\Beacon.exe");

TEST_F(StoreTest, AllowRuleLandsInTheStoreWithTheCurrentProfiles) {
  ASSERT_EQ(RunFwstore({"profiles", "5"}).exitStatus, 0);
  EXPECT_TRUE(AddApplicationRuleToFirewall(Path));
  EXPECT_TRUE(ShownMessages().empty());
  EXPECT_EQ(ListedLines(), std::vector<std::string>{"C Suite Beacon\tAllow network traffic\tC:\\Suite\\Beacon.exe\t6\t"
                                                    "4000\t1\ttrue\tVelmora 2000\t5\t1"});
}

TEST_F(StoreTest, BlockRuleLandsInTheStore) {
  EXPECT_TRUE(AddApplicationBlockedRuleToFirewall(OLESTR("D:\\apps.exe\\Orbel2.EXE")));
  EXPECT_TRUE(ShownMessages().empty());
  EXPECT_EQ(ListedLines(), std::vector<std::string>{"D apps Orbel2\tBlock network traffic\tD:\\apps.exe\\Orbel2.EXE\t"
                                                    "6\t4000\t1\ttrue\tVelmora 2000\t2\t0"});
}

// The rule the look-up finds goes, through its own object, whatever it is
// called: the name made of the path, one the user gave it, one made for the
// path in other letter case, and the name another rule of another group
// has too, made before it (the store's Remove takes the oldest of a name).
struct FoundRule {
  const char* label;
  std::string name;
  std::string applicationName;
};

class StoreFoundRuleTest : public StoreTest, public testing::WithParamInterface<FoundRule> {};

TEST_P(StoreFoundRuleTest, GoesAndNoOtherRuleWithIt) {
  AddByHand({"Name=" + GetParam().name, "Grouping=Another group", "ApplicationName=C:\\Suite\\Beacon.exe"});
  AddByHand({"Name=Other", "Grouping=Velmora 2000", "ApplicationName=C:\\Suite\\Other.exe"});
  AddByHand({"Name=" + GetParam().name, "Grouping=Velmora 2000", "ApplicationName=" + GetParam().applicationName});
  const std::vector<std::string> before = ListedLines();
  const SuiteRule found = RuleExist(Path);
  ASSERT_EQ(found.lookup, RuleLookup::Found);
  ASSERT_EQ(found.rules.size(), 1u);
  EXPECT_TRUE(RemoveApplicationRuleFromFirewall(found.rules[0]));
  EXPECT_EQ(RuleExist(Path).lookup, RuleLookup::NotFound);
  EXPECT_EQ(ListedLines(), (std::vector<std::string>{before[0], before[1]}));
  EXPECT_TRUE(ShownMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, StoreFoundRuleTest,
    testing::Values(FoundRule{"MadeOfThePath", "C Suite Beacon", "C:\\Suite\\Beacon.exe"},
                    FoundRule{"RenamedByTheUser", "Renamed by the user", "C:\\Suite\\Beacon.exe"},
                    FoundRule{"MadeForThePathInOtherLetterCase", "C SUITE Beacon", "C:\\SUITE\\Beacon.exe"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(StoreTest, CorruptStoreIsReportedAndLeftAlone) {
  {
    std::ofstream file(storeFile, std::ios::binary);
    file << "not a rule store, and not to be overwritten";
  }
  EXPECT_FALSE(AddApplicationRuleToFirewall(Path));
  ASSERT_EQ(ShownMessages().size(), 1u);
  // The store's own words for it, with the code of a corrupt file.
  const std::string shown = ToUtf8(ShownMessages()[0]);
  EXPECT_EQ(shown.rfind("EOleException ", 0), 0u) << shown;
  EXPECT_NE(shown.find(storeFile), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 9), " 80070570") << shown;

  ShownMessages().clear();
  EXPECT_EQ(RuleExist(Path, RuleWalk::Whole).lookup, RuleLookup::Failed);
  EXPECT_EQ(ShownMessages().size(), 1u);

  std::ifstream file(storeFile, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "not a rule store, and not to be overwritten");
}

}  // namespace
