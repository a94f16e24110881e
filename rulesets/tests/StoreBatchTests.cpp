// The batches against the real rule store of this system, looked at through
// the inspector the way a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ShownMessages.h"
#include "SuiteInOrder.h"
#include "firewall/FireWall.h"
#include "fwstore/testing/DamagedPage.h"
#include "fwstore/testing/RuleRows.h"
#include "fwstore/testing/StoreSql.h"
#include "fwstore/testing/TemporaryStore.h"
#include "process/testing/Fwstore.h"
#include "rulesets/VelmoraRules.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class StoreBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_THROW(temporary.emplace("rulesets-store"));
    store = temporary->Path();
    ShownMessages().clear();
  }
  void TearDown() override { temporary.reset(); }

  std::vector<std::string> ExpectedPaths() const {
    std::vector<std::string> paths;
    for (const OLECHAR* name : SuiteInOrder) paths.push_back(ToUtf8(SoftDir() + name));
    return paths;
  }

  // What a batch decides, and only that: one rule per program of the suite,
  // in order, with its path, its name and the action. The rest of a rule's
  // values are the firewall module's, checked where they are made and where
  // they land in the store.
  void ExpectSuiteRules(const char* action) {
    using Decided = std::tuple<std::string, std::string, std::string>;
    std::vector<Decided> expected;
    for (const std::string& path : ExpectedPaths())
      expected.emplace_back(path, ToUtf8(GetEntryName(FromUtf8(path))), action);
    std::vector<Decided> listed;
    for (ListedRule& rule : ListedRules()) listed.emplace_back(rule["ApplicationName"], rule["Name"], rule["Action"]);
    EXPECT_EQ(listed, expected);
  }

  std::optional<TemporaryStore> temporary;
  fs::path store;
};

TEST_F(StoreBatchTest, AllowThenBlockThenRemoveChangeTheStore) {
  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  ASSERT_TRUE(AddVelmoraRulesToFirewall());
  ExpectSuiteRules("1");

  // Block replaces the allow rules, as the command does: remove, then add.
  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  ASSERT_TRUE(AddVelmoraBlockedRulesToFirewall());
  ExpectSuiteRules("0");

  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  EXPECT_TRUE(ListedRules().empty());
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(StoreBatchTest, AddingAgainChangesNothingAndOtherRulesAreLeftAlone) {
  const ChildResult added =
      RunFwstore({"add", "Name=Someone else", "Grouping=Other", "ApplicationName=" + ExpectedPaths()[0]});
  ASSERT_EQ(added.exitStatus, 0) << added.err;
  ASSERT_TRUE(AddVelmoraRulesToFirewall());
  ASSERT_TRUE(AddVelmoraBlockedRulesToFirewall()) << "every program already has a rule of the group";
  EXPECT_EQ(ListedRules().size(), 6u);

  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  std::vector<ListedRule> left = ListedRules();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].at("Name"), "Someone else");
}

TEST_F(StoreBatchTest, AnUnreadableStoreFailsEveryBatchWithOneBoxAndStaysIntact) {
  {
    std::ofstream out(store, std::ios::binary);
    out << "this is not a rule store, and it must survive being looked at";
  }
  const std::string original = Slurp(store);
  for (auto* batch : {&RemoveVelmoraRulesFromFirewall, &AddVelmoraRulesToFirewall, &AddVelmoraBlockedRulesToFirewall}) {
    ShownMessages().clear();
    EXPECT_FALSE(batch());
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_NE(ToUtf8(ShownMessages()[0]).find(store.string()), std::string::npos)
        << "the box names the store: " << ToUtf8(ShownMessages()[0]);
  }
  EXPECT_EQ(Slurp(store), original);
}

// The rules Block makes when Quorvex runs from the same folder named in
// other letter case (`/x/SUITE/` for `/x/suite/`): on Windows one folder, and
// the same programs to Quorvex on both targets.
std::string InOtherLetterCase(const std::string& path) {
  std::string other = path;
  for (char& c : other) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return other;
}

TEST_F(StoreBatchTest, AllowReplacesTheBlockRulesMadeFromTheFolderInOtherLetterCase) {
  for (const std::string& path : ExpectedPaths()) {
    ASSERT_NE(InOtherLetterCase(path), path);
    ASSERT_TRUE(AddApplicationBlockedRuleToFirewall(FromUtf8(InOtherLetterCase(path))));
  }
  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  ASSERT_TRUE(AddVelmoraRulesToFirewall());
  ExpectSuiteRules("1");

  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  EXPECT_TRUE(ListedRules().empty());
  EXPECT_TRUE(ShownMessages().empty());
}

// A rule of the group the user renamed, or a second one made by hand for the
// same program: Allow replaces them, Remove leaves no rule of the group for
// the program.
struct ByHand {
  const char* what;
  std::vector<std::string> rules;  // as Name=...;Action=..., for the program at position 2
};

class ByHandRuleBatchTest : public StoreBatchTest, public ::testing::WithParamInterface<ByHand> {
 protected:
  void AddByHand() {
    for (const std::string& properties : GetParam().rules) {
      std::vector<std::string> arguments = {"add", "Grouping=Velmora 2000", "ApplicationName=" + ExpectedPaths()[2]};
      for (std::size_t start = 0; start <= properties.size();) {
        const std::size_t end = std::min(properties.find(';', start), properties.size());
        arguments.push_back(properties.substr(start, end - start));
        start = end + 1;
      }
      const ChildResult added = RunFwstore(arguments);
      ASSERT_EQ(added.exitStatus, 0) << added.err;
    }
  }
};

TEST_P(ByHandRuleBatchTest, AllowReplacesThemAndRemoveTakesThemAway) {
  ASSERT_NO_FATAL_FAILURE(AddByHand());
  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  ASSERT_TRUE(AddVelmoraRulesToFirewall());
  ExpectSuiteRules("1");

  ASSERT_NO_FATAL_FAILURE(AddByHand());
  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  EXPECT_TRUE(ListedRules().empty());
  EXPECT_TRUE(ShownMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ByHandRuleBatchTest,
    ::testing::Values(ByHand{"RenamedBlockRule", {"Name=Renamed by the user;Action=0"}},
                      ByHand{"TwoRulesOfTheirOwnNames", {"Name=First by hand;Action=0", "Name=Second by hand;Action=1"}}),
    [](const auto& info) { return std::string(info.param.what); });

// Two rules of one name for one program (which only a hand makes) both go
// in one Remove, each through its own object.
TEST_F(StoreBatchTest, TwoRulesOfOneNameForAProgramBothGoInOneRemove) {
  for (int i = 0; i < 2; ++i) {
    const ChildResult added = RunFwstore({"add", "Name=By hand", "Grouping=Velmora 2000",
                                          "ApplicationName=" + ExpectedPaths()[2], "Action=0"});
    ASSERT_EQ(added.exitStatus, 0) << added.err;
  }
  EXPECT_TRUE(RemoveVelmoraRulesFromFirewall());
  EXPECT_TRUE(ListedRules().empty());
  EXPECT_TRUE(ShownMessages().empty());
}

// Two installs whose paths give one rule name (`bin/` and `bin.exe/`), and a
// user's rule of another group under that name too, all made before this
// install's: the store's Remove takes the oldest rule of a name. Allow,
// Block and Remove here change this install's rules alone.
TEST_F(StoreBatchTest, CommandsOfOneInstallLeaveTheRulesOfTheNameThatAreNotItsOwnAsTheyWere) {
  const std::string own = ExpectedPaths()[0];
  const std::string folder = own.substr(0, own.rfind('/'));
  const std::string other = folder + ".exe" + own.substr(folder.size());
  const std::string name = ToUtf8(GetEntryName(FromUtf8(own)));
  ASSERT_EQ(ToUtf8(GetEntryName(FromUtf8(other))), name);
  const ChildResult users = RunFwstore({"add", "Name=" + name, "Grouping=The user's", "ApplicationName=" + own});
  ASSERT_EQ(users.exitStatus, 0) << users.err;
  ASSERT_TRUE(AddApplicationRuleToFirewall(FromUtf8(other)));
  const std::vector<ListedRule> others = ListedRules();
  ASSERT_EQ(others.size(), 2u);

  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall() && AddVelmoraRulesToFirewall());
  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall() && AddVelmoraBlockedRulesToFirewall());
  std::vector<ListedRule> listed = ListedRules();
  ASSERT_EQ(listed.size(), 7u);
  EXPECT_EQ(std::vector<ListedRule>(listed.begin(), listed.begin() + 2), others);
  for (std::size_t i = 2; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].at("ApplicationName"), ExpectedPaths()[i - 2]);
    EXPECT_EQ(listed[i].at("Action"), "0");
  }

  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  EXPECT_EQ(ListedRules(), others);
  EXPECT_TRUE(ShownMessages().empty());
}

// A leaf in the middle of the index of rule names, zeroed by the disk or
// another program. Allow reads none of it: its walk reads the rules table,
// and its removals and additions the index's first leaf, where the suite's
// names sort before the others. Its first change refuses the store before
// anything is written.
TEST_F(StoreBatchTest, AllowOnAStoreWithAZeroedPageOfTheNameIndexLeavesItByteForByte) {
  ASSERT_TRUE(AddVelmoraBlockedRulesToFirewall());
  ASSERT_NO_THROW(RuleRows(3000).Set(RuleText::Name, "'by another program ' || i").InsertInto(store.string()));
  std::string leaf;
  ASSERT_NO_THROW(leaf = QuerySql(store.string(),
                                  "SELECT pageno FROM dbstat WHERE name = 'rules_by_name' AND pagetype = 'leaf'"
                                  " ORDER BY path LIMIT 1 OFFSET (SELECT count(*) / 2 FROM dbstat"
                                  " WHERE name = 'rules_by_name' AND pagetype = 'leaf')"));
  ASSERT_FALSE(leaf.empty());
  std::string damaged;
  ASSERT_NO_THROW(damaged = ZeroPage(store.string(), std::stoul(leaf)));
  ShownMessages().clear();

  EXPECT_FALSE(RemoveVelmoraRulesFromFirewall() && AddVelmoraRulesToFirewall());
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_EQ(ToUtf8(ShownMessages()[0]),
            "EOleException The firewall rule store \"" + store.string() + "\" is corrupted and unreadable 80070570");
  EXPECT_TRUE(Slurp(store) == damaged) << "the damaged store was written to";
  EXPECT_FALSE(fs::exists(store.string() + "-journal"));
}

struct Damage {
  const char* what;
  const char* sql;
  const char* shown;  // in the one box the command shows
};

// IEnumVARIANT::Next has no room for a description: a rule that fails the
// walk after its start is shown by its code alone (fwstore check names it).
constexpr char WalkFailedOnDamage[] = "EOleSysError:The file or directory is corrupted and unreadable";

class DamagedStoreBatchTest : public StoreBatchTest, public ::testing::WithParamInterface<Damage> {};

// A value no setting or rule can have is found before anything changes: the
// command fails with one box naming it, and the block rules stay as they were.
TEST_P(DamagedStoreBatchTest, AllowLeavesTheStoreByteForByte) {
  for (const char* name : {"Name=by hand", "Name=by hand too"}) {
    const ChildResult added = RunFwstore({"add", name, "Direction=2"});
    ASSERT_EQ(added.exitStatus, 0) << added.err;
  }
  ASSERT_TRUE(AddVelmoraBlockedRulesToFirewall());
  // Behind the suite's rules, which the removal's walk reads to the end.
  const ChildResult behind = RunFwstore({"add", "Name=after the suite"});
  ASSERT_EQ(behind.exitStatus, 0) << behind.err;
  // Changed as another program (or an older build) could, outside the store's own code.
  ASSERT_NO_THROW(RunSql(store.string(), GetParam().sql));
  const std::string original = Slurp(store);
  ShownMessages().clear();

  EXPECT_FALSE(RemoveVelmoraRulesFromFirewall() && AddVelmoraRulesToFirewall());
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_NE(ToUtf8(ShownMessages()[0]).find(GetParam().shown), std::string::npos) << ToUtf8(ShownMessages()[0]);
  EXPECT_EQ(Slurp(store), original);
  EXPECT_FALSE(fs::exists(store.string() + "-journal"));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStoreBatchTest,
    ::testing::Values(
        Damage{"NoCurrentProfile",
               "INSERT OR REPLACE INTO settings VALUES ('CurrentProfileTypes', 0)",
               "is damaged: its setting CurrentProfileTypes is 0;"},
        Damage{"FirstRuleWithADirectionNoRuleHas", "UPDATE rules SET direction = 7 WHERE name = 'by hand'",
               "is damaged: rule 1 (\"by hand\") holds a value no rule can have: Direction is 7;"},
        Damage{"LaterRuleBeforeTheSuitesWithAnActionNoRuleHas",
               "UPDATE rules SET action = 5 WHERE name = 'by hand too'", WalkFailedOnDamage},
        Damage{"RuleBehindTheSuitesWithAProtocolOutOfRange",
               "UPDATE rules SET protocol = 9999999999 WHERE name = 'after the suite'", WalkFailedOnDamage}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
