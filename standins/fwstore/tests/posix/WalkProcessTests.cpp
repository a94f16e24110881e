// A walk over the store as other processes meet it: one in progress holds
// nothing that a change by fwstore would wait for, it reads one file however
// the store is replaced meanwhile, and damage that stops a walk part of the
// way stops fwstore list whole, naming the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ChildProcess.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
#include "fwstore/RuleStore.h"
#include "fwstore/RuleWalk.h"
#include "fwstore/testing/RuleRows.h"
#include "ole/Automation.h"

namespace {

using ::testing::ElementsAre;
using WalkProcessTest = StoreFixture;

OleString NameOf(const Variant& rule) {
  return VariantToText(GetProperty(rule.get(), OLESTR("Name")).get());
}

// Had the walk kept a lock, the change would wait for it and then fail as
// "in use"; the walk and the rule it handed out go on as they began.
TEST_F(WalkProcessTest, WalkInProgress_LetsAnotherProcessChangeTheStore) {
  const Variant rules = NewRules();
  for (const OLECHAR* name : {OLESTR("a"), OLESTR("b"), OLESTR("c")}) AddNamedRule(rules, name);
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  Variant first;
  ASSERT_TRUE(NextElement(*enumerator.get(), first));

  const ChildResult add = RunChild({FWSTORE_EXECUTABLE, "add", "Name=while walking"});
  EXPECT_EQ(add.exitStatus, 0) << add.err;
  const ChildResult remove = RunChild({FWSTORE_EXECUTABLE, "remove", "c"});
  EXPECT_EQ(remove.exitStatus, 0) << remove.err;

  EXPECT_EQ(NameOf(first), OLESTR("a"));
  std::vector<OleString> rest;
  for (Variant rule; NextElement(*enumerator.get(), rule);) rest.push_back(NameOf(rule));
  EXPECT_THAT(rest, ElementsAre(OLESTR("b"), OLESTR("c")));
  EXPECT_THAT(EnumeratedNames(), ElementsAre(OLESTR("a"), OLESTR("b"), OLESTR("while walking")));
}

void FillStore(const std::string& path, const std::string& prefix, std::size_t count) {
  RuleStore(path).SetCurrentProfileTypes(2);
  RuleRows(static_cast<long>(count)).Set(RuleText::Name, "'" + prefix + "' || i").InsertInto(path);
}

// Another store moved into the store's place part of the way through (mv
// B.db rules.db) is never mixed into the walk: it goes on with the file it
// began with, to its end.
TEST_F(WalkProcessTest, StoreReplacedDuringTheWalk_IsNotMixedIntoIt) {
  const std::size_t count = 3 * RuleWalk::BlockSize;
  FillStore(StorePath(), "A ", count);
  const std::string other = Folder() + "/B.db";
  FillStore(other, "B ", count);

  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  std::vector<OleString> names;
  for (Variant rule; names.size() < count / 2 && NextElement(*enumerator.get(), rule);) names.push_back(NameOf(rule));
  std::filesystem::rename(other, StorePath());
  for (Variant rule; NextElement(*enumerator.get(), rule);) names.push_back(NameOf(rule));

  ASSERT_EQ(names.size(), count);
  for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(names[i], FromUtf8("A " + std::to_string(i + 1)));
  EXPECT_EQ(EnumeratedNames().front(), OLESTR("B 1"));
}

TEST_F(WalkProcessTest, DamagedPagesPartWayThrough_FailListWithoutPrintingAnything) {
  ASSERT_NO_FATAL_FAILURE(MakeStoreDamagedHalfWay(StorePath()));
  const ChildResult list = RunChild({FWSTORE_EXECUTABLE, "list"});
  EXPECT_EQ(list.exitStatus, 1);
  EXPECT_EQ(list.err, "fwstore: The firewall rule store \"" + StorePath() +
                          "\" cannot be read: The file or directory is corrupted and unreadable.\n");
  EXPECT_TRUE(list.out.empty());
}

// Next has room for the code alone; list names the rule it stopped at, as
// check does, wherever in the store it lies.
TEST_F(WalkProcessTest, ValueNoRuleCanHave_FailsListNamingTheRuleAndTheProperty) {
  for (const char* damaged : {"r 1", "r 3", "r 700"}) {
    std::filesystem::remove(StorePath());
    FillStore(StorePath(), "r ", 2 * RuleWalk::BlockSize);
    RunSql(StorePath(), std::string("UPDATE rules SET direction = 7 WHERE name = '") + damaged + "';");
    const ChildResult list = RunChild({FWSTORE_EXECUTABLE, "list"});
    EXPECT_EQ(list.exitStatus, 1) << damaged;
    EXPECT_EQ(list.err, "fwstore: The firewall rule store \"" + StorePath() + "\" is damaged: rule " +
                            std::string(damaged).substr(2) + " (\"" + damaged +
                            "\") holds a value no rule can have: Direction is 7; Direction takes 1 (in) or 2 (out).\n")
        << damaged;
    EXPECT_TRUE(list.out.empty()) << damaged;
  }
}

}  // namespace
