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
  EXPECT_EQ(Shown(EOleException(u"Access is denied", E_ACCESSDENIED, u"", u"", 0)),
            u"EOleException Access is denied 80070005");
}

TEST_F(ShowFirewallErrorTest, OleExceptionCodeHasNoLeadingZeros) {
  EXPECT_EQ(Shown(EOleException(u"Odd", 0x0000ABCD, u"", u"", 0)), u"EOleException Odd ABCD");
  ShownMessages().clear();
  EXPECT_EQ(Shown(EOleException(u"Zero", 0, u"", u"", 0)), u"EOleException Zero 0");
}

TEST_F(ShowFirewallErrorTest, OtherErrorsShowTypeColonMessage) {
  EXPECT_EQ(Shown(EOleSysError(u"Class not registered, ProgID: \"HNetCfg.FwPolicy2\"", REGDB_E_CLASSNOTREG)),
            u"EOleSysError:Class not registered, ProgID: \"HNetCfg.FwPolicy2\"");
  ShownMessages().clear();
  EXPECT_EQ(Shown(EOleError(u"Variant does not reference an automation object")),
            u"EOleError:Variant does not reference an automation object");
  ShownMessages().clear();
  EXPECT_EQ(Shown(EVariantInvalidOpError()), u"EVariantInvalidOpError:Invalid variant operation");
}

}  // namespace
