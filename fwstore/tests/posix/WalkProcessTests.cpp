// A walk over the store as other processes meet it: one in progress holds
// nothing that a change by fwstore would wait for, and damage that stops a
// walk part of the way stops fwstore list whole, naming the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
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

TEST_F(WalkProcessTest, DamagedPagesPartWayThrough_FailListWithoutPrintingAnything) {
  ASSERT_NO_FATAL_FAILURE(MakeStoreDamagedHalfWay(StorePath()));
  const ChildResult list = RunChild({FWSTORE_EXECUTABLE, "list"});
  EXPECT_EQ(list.exitStatus, 1);
  EXPECT_EQ(list.err, "fwstore: The firewall rule store \"" + StorePath() +
                          "\" cannot be read: The file or directory is corrupted and unreadable.\n");
  EXPECT_TRUE(list.out.empty());
}

}  // namespace
