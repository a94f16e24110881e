// A walk over the store as other processes meet it: one that has ended or
// been released holds nothing that a change by fwstore would wait for, and
// damage that stops a walk part of the way stops fwstore list whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
#include "ole/Automation.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using WalkProcessTest = StoreFixture;

TEST_F(WalkProcessTest, FinishedOrReleasedWalk_LeavesTheStoreFreeForOthers) {
  const Variant rules = NewRules();
  for (const OLECHAR* name : {OLESTR("a"), OLESTR("b"), OLESTR("c")}) AddNamedRule(rules, name);

  const ComPtr<IEnumVARIANT> finished = GetEnumerator(NewRules().get());
  Variant rule;
  int walked = 0;
  while (NextElement(*finished.get(), rule)) ++walked;
  EXPECT_EQ(walked, 3);
  const ChildResult whileFinished = RunChild({FWSTORE_EXECUTABLE, "add", "Name=while finished"});
  EXPECT_EQ(whileFinished.exitStatus, 0) << whileFinished.err;

  ComPtr<IEnumVARIANT> released = GetEnumerator(NewRules().get());
  EXPECT_TRUE(NextElement(*released.get(), rule));
  rule.reset();
  released.reset();
  const ChildResult afterRelease = RunChild({FWSTORE_EXECUTABLE, "add", "Name=after release"});
  EXPECT_EQ(afterRelease.exitStatus, 0) << afterRelease.err;

  EXPECT_THAT(EnumeratedNames(), ElementsAre(OLESTR("a"), OLESTR("b"), OLESTR("c"), OLESTR("while finished"),
                                             OLESTR("after release")));
}

TEST_F(WalkProcessTest, DamagedPagesPartWayThrough_FailListWithoutPrintingAnything) {
  ASSERT_NO_FATAL_FAILURE(MakeStoreDamagedHalfWay(StorePath()));
  const ChildResult list = RunChild({FWSTORE_EXECUTABLE, "list"});
  EXPECT_EQ(list.exitStatus, 1);
  EXPECT_THAT(list.err, HasSubstr("corrupt"));
  EXPECT_TRUE(list.out.empty());
}

}  // namespace
