#include <functional>

#include "FirewallFixture.h"
#include "firewall/FireWall.h"
#include "ole/Automation.h"
#include "ole/Errors.h"

namespace {

TEST_F(FirewallTest, RemoveAsksForTheNameDerivedFromThePath) {
  EXPECT_TRUE(RemoveApplicationRuleFromFirewall(u"C:\\Suite\\Beacon.EXE"));
  EXPECT_EQ(Fw().steps, (std::vector<OleString>{u"create HNetCfg.FwPolicy2", u"get Rules", u"call Remove"}));
  EXPECT_TRUE(ShownMessages().empty());

  const RecordedCall& remove = Fw().rules->Calls().at(0);
  EXPECT_EQ(remove.name, u"Remove");
  EXPECT_EQ(remove.flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  ASSERT_EQ(remove.arguments.size(), 1u);
  EXPECT_EQ(remove.arguments[0].vt, VT_BSTR);
  EXPECT_EQ(VariantToText(remove.arguments[0].value.get()), u"C Suite Beacon");
  EXPECT_EQ(Fw().policy->CallNames(), std::vector<OleString>{u"Rules"});
}

struct RemoveFailure {
  const char* label;
  std::function<void(FakeFirewall&)> arrange;
  std::vector<OleString> stepsDone;
  std::function<OleString()> message;
};

void PrintTo(const RemoveFailure& failure, std::ostream* os) { *os << failure.label; }

class RemoveRuleFailureTest : public FirewallTest, public testing::WithParamInterface<RemoveFailure> {};

TEST_P(RemoveRuleFailureTest, ShowsOneBoxAndReturnsFalse) {
  GetParam().arrange(Fw());
  EXPECT_FALSE(RemoveApplicationRuleFromFirewall(u"C:\\Suite\\Beacon.exe"));
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{GetParam().message()});
  EXPECT_EQ(Fw().steps, GetParam().stepsDone);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, RemoveRuleFailureTest,
    testing::Values(
        RemoveFailure{"the policy cannot be created",
                      [](FakeFirewall& fw) { fw.policyCreation = CO_E_CLASSSTRING; },
                      {},
                      [] { return u"EOleSysError:" + SystemErrorText(CO_E_CLASSSTRING) + u", ProgID: \"HNetCfg.FwPolicy2\""; }},
        RemoveFailure{"Rules cannot be read",
                      [](FakeFirewall& fw) { fw.policy->FailWith(u"Rules", QV_HR(0x800706BAu)); },
                      {u"create HNetCfg.FwPolicy2"},
                      [] { return u"EOleSysError:" + SystemErrorText(QV_HR(0x800706BAu)); }},
        RemoveFailure{"Remove is refused",
                      [](FakeFirewall& fw) {
                        fw.rules->FailWith(u"Remove", FakeException{E_ACCESSDENIED, u"Access is denied. \r\n"});
                      },
                      {u"create HNetCfg.FwPolicy2", u"get Rules"},
                      [] { return OleString(u"EOleException Access is denied 80070005"); }},
        RemoveFailure{"the collection does not know Remove",
                      [](FakeFirewall& fw) { fw.rules->FailLookup(u"Remove", TYPE_E_ELEMENTNOTFOUND); },
                      {u"create HNetCfg.FwPolicy2", u"get Rules"},
                      [] { return u"EOleSysError:" + SystemErrorText(TYPE_E_ELEMENTNOTFOUND); }}));

}  // namespace
