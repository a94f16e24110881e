#include <functional>

#include "FirewallFixture.h"
#include "firewall/FireWall.h"
#include "ole/Automation.h"
#include "ole/Errors.h"

namespace {

// The name goes to the firewall as it is given, even one that looks like a
// program path: it is the found rule's own, not one to derive again.
class RemoveByNameTest : public FirewallTest, public testing::WithParamInterface<const OLECHAR*> {};

TEST_P(RemoveByNameTest, AsksForTheNameItIsGiven) {
  EXPECT_TRUE(RemoveApplicationRuleFromFirewall(GetParam()));
  EXPECT_EQ(Fw().steps, (std::vector<OleString>{OLESTR("create HNetCfg.FwPolicy2"), OLESTR("get Rules"), OLESTR("call Remove")}));
  EXPECT_TRUE(ShownMessages().empty());

  const RecordedCall& remove = Fw().rules->Calls().at(0);
  EXPECT_EQ(remove.name, OLESTR("Remove"));
  EXPECT_EQ(remove.flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  ASSERT_EQ(remove.arguments.size(), 1u);
  EXPECT_EQ(remove.arguments[0].vt, VT_BSTR);
  EXPECT_EQ(VariantToText(remove.arguments[0].value.get()), GetParam());
  EXPECT_EQ(Fw().policy->CallNames(), std::vector<OleString>{OLESTR("Rules")});
}

INSTANTIATE_TEST_SUITE_P(Names, RemoveByNameTest,
                         testing::Values(OLESTR("C Suite Beacon"), OLESTR("Renamed by the user"),
                                         OLESTR("C:\\Suite\\Beacon.EXE")));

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
  EXPECT_FALSE(RemoveApplicationRuleFromFirewall(OLESTR("C:\\Suite\\Beacon.exe")));
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{GetParam().message()});
  EXPECT_EQ(Fw().steps, GetParam().stepsDone);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, RemoveRuleFailureTest,
    testing::Values(
        RemoveFailure{"the policy cannot be created",
                      [](FakeFirewall& fw) { fw.policyCreation = CO_E_CLASSSTRING; },
                      {},
                      [] { return OLESTR("EOleSysError:") + SystemErrorText(CO_E_CLASSSTRING) + OLESTR(", ProgID: \"HNetCfg.FwPolicy2\""); }},
        RemoveFailure{"Rules cannot be read",
                      [](FakeFirewall& fw) { fw.policy->FailWith(OLESTR("Rules"), HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)); },
                      {OLESTR("create HNetCfg.FwPolicy2")},
                      [] { return OLESTR("EOleSysError:") + SystemErrorText(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)); }},
        RemoveFailure{"Remove is refused",
                      [](FakeFirewall& fw) {
                        fw.rules->FailWith(OLESTR("Remove"), FakeException{E_ACCESSDENIED, OLESTR("Access is denied. \r\n")});
                      },
                      {OLESTR("create HNetCfg.FwPolicy2"), OLESTR("get Rules")},
                      [] { return OleString(OLESTR("EOleException Access is denied 80070005")); }},
        RemoveFailure{"the collection does not know Remove",
                      [](FakeFirewall& fw) { fw.rules->FailLookup(OLESTR("Remove"), TYPE_E_ELEMENTNOTFOUND); },
                      {OLESTR("create HNetCfg.FwPolicy2"), OLESTR("get Rules")},
                      [] { return OLESTR("EOleSysError:") + SystemErrorText(TYPE_E_ELEMENTNOTFOUND); }},
        // The code of an exception is shown in hexadecimal without leading zeros.
        RemoveFailure{"Remove reports an exception with a short code",
                      [](FakeFirewall& fw) { fw.rules->FailWith(OLESTR("Remove"), FakeException{0x0000ABCD, OLESTR("Odd.")}); },
                      {OLESTR("create HNetCfg.FwPolicy2"), OLESTR("get Rules")},
                      [] { return OleString(OLESTR("EOleException Odd ABCD")); }},
        RemoveFailure{"Remove reports an exception without any code",
                      [](FakeFirewall& fw) { fw.rules->FailWith(OLESTR("Remove"), FakeException{0, OLESTR("Zero")}); },
                      {OLESTR("create HNetCfg.FwPolicy2"), OLESTR("get Rules")},
                      [] { return OleString(OLESTR("EOleException Zero 0")); }},
        RemoveFailure{"Rules holds no object",
                      [](FakeFirewall& fw) {
                        fw.policy->OnGet(OLESTR("Rules"), [](Variant& result) {
                          result = Variant();
                          return S_OK;
                        });
                      },
                      {OLESTR("create HNetCfg.FwPolicy2")},
                      [] { return OleString(OLESTR("EVariantInvalidOpError:Invalid variant operation")); }}));

}  // namespace
