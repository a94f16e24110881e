// The batches against the real rule store of this system, looked at through
// the inspector the way a user would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <sqlite3.h>

#include "ShownMessages.h"
#include "firewall/FireWall.h"
#include "fwstore/testing/TemporaryStore.h"
#include "process/testing/Fwstore.h"
#include "rulesets/ManagedPrograms.h"
#include "rulesets/VelmoraRules.h"

namespace fs = std::filesystem;

namespace {

// Changes the store as another program (or an older build) could, outside
// the store's own code.
void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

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
    for (const OLECHAR* name : ManagedPrograms) paths.push_back(ToUtf8(SoftDir() + name));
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
  // Behind the suite's rules, where no look-up that finds its rule reads.
  const ChildResult behind = RunFwstore({"add", "Name=after the suite"});
  ASSERT_EQ(behind.exitStatus, 0) << behind.err;
  ASSERT_NO_FATAL_FAILURE(RunSql(store, GetParam().sql));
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
               "UPDATE rules SET protocol = 9999999999 WHERE name = 'after the suite'",
               "is damaged: rule 8 (\"after the suite\") holds a value no rule can have: Protocol is 9999999999;"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
