#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ShownMessages.h"
#include "vcl/Dialogs.h"

namespace {

using Texts = std::vector<OleString>;

class MessagesHeld : public ::testing::Test {
 protected:
  void SetUp() override { ShownMessages().clear(); }
};

TEST_F(MessagesHeld, ShowsNothingWhileHeldThenEveryTextInTheOrderGiven) {
  {
    const TMessagesHeld held;
    ShowMessage(OLESTR("Access is denied."));
    ShowMessage(OLESTR("This program must be run as administrator."));
    EXPECT_TRUE(ShownMessages().empty()) << "a box shown while held";
  }
  EXPECT_EQ(ShownMessages(), (Texts{OLESTR("Access is denied."), OLESTR("This program must be run as administrator.")}));
}

TEST_F(MessagesHeld, ShowsAtOnceWhenNothingHoldsThem) {
  { const TMessagesHeld held; }
  ShowMessage(OLESTR("OK, Allowed."));
  EXPECT_EQ(ShownMessages(), Texts{OLESTR("OK, Allowed.")});
}

TEST_F(MessagesHeld, AnInnerHoldHandsItsTextsToTheOuterOne) {
  {
    const TMessagesHeld outer;
    ShowMessage(OLESTR("first"));
    {
      const TMessagesHeld inner;
      ShowMessage(OLESTR("second"));
    }
    ShowMessage(OLESTR("third"));
    EXPECT_TRUE(ShownMessages().empty()) << "shown while the outer hold lives";
  }
  EXPECT_EQ(ShownMessages(), (Texts{OLESTR("first"), OLESTR("second"), OLESTR("third")}));
}

TEST_F(MessagesHeld, ShowsWhatWasHeldWhenAnErrorLeavesTheScope) {
  try {
    const TMessagesHeld held;
    ShowMessage(OLESTR("The change failed."));
    throw std::runtime_error("escaping");
  } catch (const std::runtime_error&) {
    EXPECT_EQ(ShownMessages(), Texts{OLESTR("The change failed.")}) << "before the error is handled";
  }
}

}  // namespace
