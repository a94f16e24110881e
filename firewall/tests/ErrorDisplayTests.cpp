#include <gtest/gtest.h>

#include "ShownMessages.h"
#include "firewall/FireWall.h"

namespace {

class ShowFirewallErrorTest : public testing::Test {
 protected:
  void SetUp() override { ShownMessages().clear(); }
  OleString Shown(const Exception& error) {
    ShowFirewallError(error);
    EXPECT_EQ(ShownMessages().size(), 1u);
    return ShownMessages().empty() ? OleString() : ShownMessages().back();
  }
};

TEST_F(ShowFirewallErrorTest, OleExceptionShowsMessageAndCodeInUpperCaseHex) {
  EXPECT_EQ(Shown(EOleException(OLESTR("Access is denied"), E_ACCESSDENIED, OLESTR(""), OLESTR(""), 0)),
            OLESTR("EOleException Access is denied 80070005"));
}

TEST_F(ShowFirewallErrorTest, OleExceptionCodeHasNoLeadingZeros) {
  EXPECT_EQ(Shown(EOleException(OLESTR("Odd"), 0x0000ABCD, OLESTR(""), OLESTR(""), 0)), OLESTR("EOleException Odd ABCD"));
  ShownMessages().clear();
  EXPECT_EQ(Shown(EOleException(OLESTR("Zero"), 0, OLESTR(""), OLESTR(""), 0)), OLESTR("EOleException Zero 0"));
}

TEST_F(ShowFirewallErrorTest, OtherErrorsShowTypeColonMessage) {
  EXPECT_EQ(Shown(EOleSysError(OLESTR("Class not registered, ProgID: \"HNetCfg.FwPolicy2\""), REGDB_E_CLASSNOTREG)),
            OLESTR("EOleSysError:Class not registered, ProgID: \"HNetCfg.FwPolicy2\""));
  ShownMessages().clear();
  EXPECT_EQ(Shown(EOleError(OLESTR("Variant does not reference an automation object"))),
            OLESTR("EOleError:Variant does not reference an automation object"));
  ShownMessages().clear();
  EXPECT_EQ(Shown(EVariantInvalidOpError()), OLESTR("EVariantInvalidOpError:Invalid variant operation"));
}

}  // namespace
