#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ClickDispatch.h"
#include "ShownMessages.h"
#include "ole/Errors.h"

namespace {

class ClickDispatch : public ::testing::Test {
 protected:
  void SetUp() override { ShownMessages().clear(); }
  TForm form{nullptr};
  TBitBtn* button = new TBitBtn(&form);
};

TEST_F(ClickDispatch, RunsTheHandlerAndShowsNothingOfItsOwn) {
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  DispatchClick(*button);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(ClickDispatch, ADisabledButtonRunsNothingAndAnEnabledOneAgain) {
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  button->SetEnabled(false);
  DispatchClick(*button);
  EXPECT_EQ(clicks, 0);
  button->SetEnabled(true);
  DispatchClick(*button);
  EXPECT_EQ(clicks, 1);
}

struct EscapingError {
  const char* Name;
  std::function<void()> Raise;
  OleString Shown;
};

TEST_F(ClickDispatch, ShowsAnErrorThatEscapedTheHandlerAndGoesOn) {
  const EscapingError cases[] = {
      {"program error", [] { throw EOleSysError(OLESTR("Access is denied."), E_ACCESSDENIED); },
       OLESTR("Access is denied.")},
      {"standard error", [] { throw std::runtime_error("disk on fire \xC3\xA4"); }, OLESTR("disk on fire \u00E4")},
      {"anything else", [] { throw 42; }, OLESTR("Unknown error")},
  };
  for (const EscapingError& error : cases) {
    SCOPED_TRACE(error.Name);
    ShownMessages().clear();
    button->OnClick = [&](TObject*) { error.Raise(); };
    DispatchClick(*button);
    EXPECT_EQ(ShownMessages(), std::vector<OleString>{error.Shown});
  }
}

}  // namespace
