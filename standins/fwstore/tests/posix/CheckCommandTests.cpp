// fwstore check over stores as a user meets them, and a store with a
// damaged page that no command reads on its way: a change refuses it and
// leaves it as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ChildProcess.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
#include "fwstore/RuleStore.h"

namespace {

using ::testing::HasSubstr;

class CheckCommandTest : public StoreFixture {
 protected:
  static ChildResult Fwstore(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{FWSTORE_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunChild(argv);
  }
  std::string Damaged() const { return "The firewall rule store \"" + StorePath() + "\" is damaged: "; }
  void AddRules(int count) {
    const Variant rules = NewRules();
    for (int i = 1; i <= count; ++i) AddNamedRule(rules, FromUtf8("rule " + std::to_string(i)));
  }
};

TEST_F(CheckCommandTest, SoundStore_IsOk) {
  AddRules(3);
  const ChildResult check = Fwstore({"check"});
  EXPECT_EQ(check.exitStatus, 0) << check.err;
  EXPECT_EQ(check.out, "ok\n");
  EXPECT_EQ(check.err, "");
}

TEST_F(CheckCommandTest, ValuesNoRuleOrSettingCanHave_AreListedOneALine) {
  AddRules(3);
  RunSql(StorePath(),
         "UPDATE rules SET direction = 7, action = 5 WHERE name = 'rule 2';"
         "INSERT OR REPLACE INTO settings VALUES ('CurrentProfileTypes', 0);");
  const ChildResult check = Fwstore({"check"});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_EQ(check.out, Damaged() +
                           "its setting CurrentProfileTypes is 0; CurrentProfileTypes takes a combination of 1 "
                           "(domain), 2 (private) and 4 (public).\n" +
                           Damaged() +
                           "rule 2 (\"rule 2\") holds a value no rule can have: Direction is 7; Direction takes 1 "
                           "(in) or 2 (out).\n" +
                           Damaged() +
                           "rule 2 (\"rule 2\") holds a value no rule can have: Action is 5; Action takes 0 (block) "
                           "or 1 (allow).\n");
}

// A page that none of list, profiles or remove reads: SQLite's integrity
// check finds it, and a change refuses the store before writing to it.
TEST_F(CheckCommandTest, DamagedPageNoCommandReads_IsFoundAndNotWrittenInto) {
  AddRules(300);
  std::string bytes = FileBytes(StorePath());
  ASSERT_GT(bytes.size(), 12288u);
  bytes.replace(8192, 4096, std::string(4096, '\0'));
  WriteFileBytes(StorePath(), bytes);

  const ChildResult check = Fwstore({"check"});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_THAT(check.out, HasSubstr(Damaged() + "SQLite's integrity check says \""));

  for (const std::vector<std::string>& change : {std::vector<std::string>{"remove", "rule 7"},
                                                 std::vector<std::string>{"profiles", "5"},
                                                 std::vector<std::string>{"add", "Name=new"}}) {
    const ChildResult refused = Fwstore(change);
    EXPECT_EQ(refused.exitStatus, 1) << change[0];
    EXPECT_EQ(refused.err, "fwstore: The firewall rule store \"" + StorePath() + "\" is corrupted and unreadable.\n")
        << change[0];
  }
  EXPECT_EQ(FileBytes(StorePath()), bytes);
}

// A zeroed page in the middle of the file, one that neither a new rule's
// place nor the first and last entries of a table or index lead through.
TEST_F(CheckCommandTest, ZeroedMiddlePage_RefusesAddAndProfilesAndStaysAsItWas) {
  AddRules(1);
  AddRulesFromOutside(StorePath(), 2);
  const std::string bytes = ZeroMiddlePage(StorePath());

  for (const std::vector<std::string>& change :
       {std::vector<std::string>{"profiles", "5"}, std::vector<std::string>{"add", "Name=new"},
        std::vector<std::string>{"add", "Name=zzz"}}) {
    const ChildResult refused = Fwstore(change);
    EXPECT_EQ(refused.exitStatus, 1) << change[1];
    EXPECT_EQ(refused.err, "fwstore: The firewall rule store \"" + StorePath() + "\" is corrupted and unreadable.\n")
        << change[1];
  }
  EXPECT_TRUE(FileBytes(StorePath()) == bytes) << "the damaged store was written to";
}

// check says what list says of a store that is not there, and does not call
// it sound.
TEST_F(CheckCommandTest, MissingStore_IsSaidToBeMissing) {
  const ChildResult list = Fwstore({"list"});
  const ChildResult check = Fwstore({"check"});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(check.err, list.err);
  EXPECT_EQ(check.err, "fwstore: there is no firewall rule store \"" + StorePath() +
                           "\" (named by FWSTORE_PATH), so it holds no rules.\n");
  EXPECT_FALSE(FileExists(StorePath()));
}

// Not to be taken for a missing store: the store it named is missing.
TEST_F(CheckCommandTest, LinkToNothing_IsReportedAsSuch) {
  std::filesystem::create_directories(Folder());
  std::filesystem::create_symlink(Folder() + "/elsewhere.db", StorePath());
  const ChildResult check = Fwstore({"check"});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(check.err, "fwstore: The firewall rule store \"" + StorePath() +
                           "\" is a symbolic link to a file that does not exist; a store is neither read nor created "
                           "through such a link.\n");
}

TEST_F(CheckCommandTest, StoreThatIsNotOne_IsDamageToo) {
  WriteFileBytes(StorePath(), "these are not rules\n");
  const ChildResult check = Fwstore({"check"});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_EQ(check.out, "The firewall rule store \"" + StorePath() +
                           "\" is not a rule store.\n");
}

}  // namespace
