// Every test of the layer ends with all fakes released and no deferred
// fill-in left uncalled: the error paths release what the success paths do.
#pragma once

#include <gtest/gtest.h>

#include "ole/testing/FakeDispatch.h"
#include "ole/testing/FakeObjects.h"

class LeakCheckedTest : public ::testing::Test {
 protected:
  void SetUp() override { liveBefore_ = LiveFakeObjects(); }
  void TearDown() override {
    EXPECT_EQ(LiveFakeObjects(), liveBefore_) << "a fake object was leaked";
    EXPECT_EQ(FakeDispatch::PendingDeferredFillIns(), 0u) << "a deferred fill-in was never called";
  }

 private:
  long liveBefore_ = 0;
};
