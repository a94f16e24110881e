// Against the system's own firewall objects, with what holds on Windows and
// under Wine alike: a change that the firewall refuses (an unelevated caller
// on Windows; Wine's objects, which cannot do the job, always) returns false
// after exactly one error box, and a look-up that finds nothing shows
// nothing. The error's code and text are the system's to choose. An
// elevated run on Windows would change the real firewall, so there these
// tests do not run.
#include <gtest/gtest.h>

#include "ShownMessages.h"
#include "base/UnderWine.h"
#include "firewall/FireWall.h"
#include "ole/Automation.h"

namespace {

const OleString Path = OLESTR("C:\\Suite\\Beacon.exe");

bool Elevated() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const bool elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
                        elevation.TokenIsElevated != 0;
  CloseHandle(token);
  return elevated;
}

// The two forms of the box: "EOleException <message> <code>" or
// "<error type>:<message>".
bool IsErrorBox(const OleString& text) {
  return text.rfind(OLESTR("EOleException "), 0) == 0 || text.rfind(OLESTR("EOleSysError:"), 0) == 0 ||
         text.rfind(OLESTR("EOleError:"), 0) == 0;
}

class SystemFirewallTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!UnderWine() && Elevated()) GTEST_SKIP() << "elevated, these calls would change the Windows Firewall";
    ShownMessages().clear();
  }
  static void ExpectOneErrorBox() {
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_TRUE(IsErrorBox(ShownMessages().front())) << ToUtf8(ShownMessages().front());
  }
};

TEST_F(SystemFirewallTest, RefusedAdding_ReturnsFalseAfterOneErrorBox) {
  EXPECT_FALSE(AddApplicationRuleToFirewall(Path));
  ExpectOneErrorBox();
  ShownMessages().clear();
  EXPECT_FALSE(AddApplicationBlockedRuleToFirewall(Path));
  ExpectOneErrorBox();
}

// A rule object that is in no collection: renaming it changes nothing
// stored, and the removal of its new name is what the firewall refuses (or,
// under Wine, already the rename).
TEST_F(SystemFirewallTest, RefusedRemoving_ReturnsFalseAfterOneErrorBox) {
  const Variant rule = CreateOleObject(OLESTR("HNetCfg.FWRule"));
  EXPECT_FALSE(RemoveApplicationRuleFromFirewall(rule));
  ExpectOneErrorBox();
}

TEST_F(SystemFirewallTest, LookUp_FindsNoRuleAndShowsNothingUnlessItFailed) {
  // Windows finds nothing; Wine cannot enumerate its rules and says so once.
  const RuleLookup lookup = RuleExist(Path).lookup;
  EXPECT_NE(lookup, RuleLookup::Found);
  EXPECT_EQ(ShownMessages().size(), lookup == RuleLookup::Failed ? 1u : 0u);
}

}  // namespace
