/*
 * Checks the removal of a rule that a look-up has already found: the rule is renamed through its
 * own object to a generated name, and the collection is then told to remove that name. The tests
 * compare the fake's shared step log, the calls recorded by the single objects and the messages
 * shown. A table of failures breaks the sequence at successive points and states which steps were
 * still logged and whether the rename had happened. Success is answered with the generated name,
 * failure with an empty optional and one message.
 */
#include <functional>
#include <set>

#include "FirewallFixture.h"
#include "firewall/FireWall.h"
#include "ole/Automation.h"
#include "ole/Errors.h"

namespace {

// Path and group only fill in the stored rule. The removal reads neither, as the single recorded
// call on the rule shows.
const OleString Path = OLESTR("C:\\Suite\\Beacon.exe");
const OleString Group = OLESTR("Velmora 2000");

Variant Text(OleStringView text) { return Variant::Text(text); }

// "Quorvex removing {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.
bool IsTemporaryName(const OleString& name) {
  const OleString prefix = OLESTR("Quorvex removing {");
  // The 37 characters after the prefix are 32 hex digits, 4 hyphens and the closing brace; the
  // opening brace belongs to the prefix. Checking the size first also keeps back() from being
  // called on an empty name.
  if (name.size() != prefix.size() + 37 || name.compare(0, prefix.size(), prefix) != 0 || name.back() != OLECHAR('}'))
    return false;
  // Stops one short of the end, because the closing brace has been checked above.
  for (std::size_t i = prefix.size(); i + 1 < name.size(); ++i) {
    const std::size_t at = i - prefix.size();
    const OLECHAR c = name[i];
    // The hyphens follow groups of 8, 4, 4 and 4 digits, counted from the character after the
    // brace: 8, then 8+1+4 = 13, then 18 and 23.
    if (at == 8 || at == 13 || at == 18 || at == 23) {
      if (c != OLECHAR('-')) return false;
    } else if (!((c >= OLECHAR('0') && c <= OLECHAR('9')) || (c >= OLECHAR('A') && c <= OLECHAR('F')))) {
      return false;
    }
  }
  return true;
}

// The rule goes through its own object: renamed to a name of its own, then
// that name removed, whatever the rule was called.
class RemoveFoundRuleTest : public FirewallTest, public testing::WithParamInterface<const OLECHAR*> {};

TEST_P(RemoveFoundRuleTest, RenamesTheRuleThroughItsObjectAndRemovesThatName) {
  auto rule = StoredRule(Text(Group), Text(Path), Text(GetParam()));
  const std::optional<OleString> removedAs = RemoveApplicationRuleFromFirewall(Variant::Dispatch(rule.get()));
  ASSERT_TRUE(removedAs);
  EXPECT_TRUE(IsTemporaryName(*removedAs)) << ToUtf8(*removedAs);
  EXPECT_TRUE(ShownMessages().empty());
  // The rename does not show here, since a stored rule has no handler that writes to the shared
  // log. It is checked through the rule's own calls below.
  EXPECT_EQ(Fw().steps, (std::vector<OleString>{OLESTR("create HNetCfg.FwPolicy2"), OLESTR("get Rules"), OLESTR("call Remove")}));

  // Exactly one call: the old name is not read before it is replaced.
  ASSERT_EQ(rule->Calls().size(), 1u);
  const RecordedCall& rename = rule->Calls()[0];
  EXPECT_EQ(rename.name, OLESTR("Name"));
  EXPECT_EQ(rename.flags, DISPATCH_PROPERTYPUT);
  ASSERT_EQ(rename.arguments.size(), 1u);
  EXPECT_EQ(rename.arguments[0].vt, VT_BSTR);
  EXPECT_EQ(VariantToText(rename.arguments[0].value.get()), *removedAs);

  const RecordedCall& remove = Fw().rules->Calls().at(0);
  EXPECT_EQ(remove.name, OLESTR("Remove"));
  // Both flags together, as a late-bound call by name is made when a method and a property with
  // arguments are not told apart.
  EXPECT_EQ(remove.flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  ASSERT_EQ(remove.arguments.size(), 1u);
  EXPECT_EQ(remove.arguments[0].vt, VT_BSTR);
  EXPECT_EQ(VariantToText(remove.arguments[0].value.get()), *removedAs);
  // The policy is asked for its rules and nothing else, so the current profiles play no part in a
  // removal.
  EXPECT_EQ(Fw().policy->CallNames(), std::vector<OleString>{OLESTR("Rules")});
}

// The old name must not matter, be it empty or already of the temporary form. A rule can carry
// such a name when an earlier removal got past the rename and then failed.
INSTANTIATE_TEST_SUITE_P(Names, RemoveFoundRuleTest,
                         testing::Values(OLESTR("C Suite Beacon"), OLESTR("Renamed by the user"), OLESTR(""),
                                         OLESTR("Quorvex removing {00000000-0000-0000-0000-000000000000}")));

// The rules all start with the same name, so a new name derived from the old one alone would
// repeat and leave the set smaller than 100.
TEST_F(FirewallTest, EveryRemovalGivesItsRuleANewName) {
  std::set<OleString> names;
  for (int i = 0; i < 100; ++i) {
    auto rule = StoredRule(Text(Group), Text(Path), Text(OLESTR("C Suite Beacon")));
    const std::optional<OleString> removedAs = RemoveApplicationRuleFromFirewall(Variant::Dispatch(rule.get()));
    ASSERT_TRUE(removedAs);
    names.insert(*removedAs);
  }
  EXPECT_EQ(names.size(), 100u);
}

struct RemoveFailure {
  const char* label;
  std::function<void(FakeFirewall&, FakeDispatch& rule)> arrange;
  // Steps logged up to the failure. A member made to fail does not reach its logging handler, so
  // the failing step itself is absent.
  std::vector<OleString> stepsDone;
  // Tells a failure before or at the rename, which leaves the rule as it was, from a later one,
  // which leaves it under its temporary name.
  bool renamed;
  // A function, so that the system's error text is looked up while the test runs and not when the
  // table is built.
  std::function<OleString()> message;
};

void PrintTo(const RemoveFailure& failure, std::ostream* os) { *os << failure.label; }

class RemoveRuleFailureTest : public FirewallTest, public testing::WithParamInterface<RemoveFailure> {};

TEST_P(RemoveRuleFailureTest, ShowsOneBoxAndFails) {
  auto rule = StoredRule(Text(Group), Text(Path), Text(OLESTR("C Suite Beacon")));
  GetParam().arrange(Fw(), *rule);
  EXPECT_FALSE(RemoveApplicationRuleFromFirewall(Variant::Dispatch(rule.get())));
  // Comparing the whole list also proves that a failure is not reported twice.
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{GetParam().message()});
  EXPECT_EQ(Fw().steps, GetParam().stepsDone);
  const bool renamed = VariantToText(rule->PropertyValue(OLESTR("Name"))) != OLESTR("C Suite Beacon");
  EXPECT_EQ(renamed, GetParam().renamed);
}

// What the log holds once the removal gets as far as the rename: the policy and its rules are
// opened before the rule is touched.
const std::vector<OleString> PolicyOpened = {OLESTR("create HNetCfg.FwPolicy2"), OLESTR("get Rules")};

INSTANTIATE_TEST_SUITE_P(
    EachStep, RemoveRuleFailureTest,
    testing::Values(
        RemoveFailure{"the policy cannot be created",
                      [](FakeFirewall& fw, FakeDispatch&) { fw.policyCreation = CO_E_CLASSSTRING; },
                      {},
                      false,
                      [] { return OLESTR("EOleSysError:") + SystemErrorText(CO_E_CLASSSTRING) + OLESTR(", ProgID: \"HNetCfg.FwPolicy2\""); }},
        RemoveFailure{"Rules cannot be read",
                      [](FakeFirewall& fw, FakeDispatch&) {
                        fw.policy->FailWith(OLESTR("Rules"), HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE));
                      },
                      {OLESTR("create HNetCfg.FwPolicy2")},
                      false,
                      [] { return OLESTR("EOleSysError:") + SystemErrorText(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)); }},
        // A user who may not change the firewall is refused at the rename,
        // the first change: nothing has changed.
        RemoveFailure{"the rename is refused",
                      [](FakeFirewall&, FakeDispatch& rule) {
                        // The message drops the full stop, blank and line break that end the
                        // description, then adds the code in hex: "Access is denied. \r\n" with
                        // E_ACCESSDENIED becomes "Access is denied 80070005".
                        rule.FailWith(OLESTR("Name"), FakeException{E_ACCESSDENIED, OLESTR("Access is denied. \r\n")});
                      },
                      PolicyOpened,
                      false,
                      [] { return OleString(OLESTR("EOleException Access is denied 80070005")); }},
        RemoveFailure{"Remove is refused",
                      [](FakeFirewall& fw, FakeDispatch&) {
                        // The same refusal one step later than the case above: the text is the
                        // same, but the rule has already lost its old name.
                        fw.rules->FailWith(OLESTR("Remove"), FakeException{E_ACCESSDENIED, OLESTR("Access is denied. \r\n")});
                      },
                      PolicyOpened,
                      true,
                      [] { return OleString(OLESTR("EOleException Access is denied 80070005")); }},
        RemoveFailure{"the collection does not know Remove",
                      [](FakeFirewall& fw, FakeDispatch&) { fw.rules->FailLookup(OLESTR("Remove"), TYPE_E_ELEMENTNOTFOUND); },
                      PolicyOpened,
                      true,
                      [] { return OLESTR("EOleSysError:") + SystemErrorText(TYPE_E_ELEMENTNOTFOUND); }},
        // The code of an exception is shown in hexadecimal without leading zeros.
        RemoveFailure{"Remove reports an exception with a short code",
                      [](FakeFirewall& fw, FakeDispatch&) {
                        // This code lacks the failure bit of an HRESULT and is still reported as
                        // an exception.
                        fw.rules->FailWith(OLESTR("Remove"), FakeException{0x0000ABCD, OLESTR("Odd.")});
                      },
                      PolicyOpened,
                      true,
                      [] { return OleString(OLESTR("EOleException Odd ABCD")); }},
        RemoveFailure{"Remove reports an exception without any code",
                      [](FakeFirewall& fw, FakeDispatch&) { fw.rules->FailWith(OLESTR("Remove"), FakeException{0, OLESTR("Zero")}); },
                      PolicyOpened,
                      true,
                      [] { return OleString(OLESTR("EOleException Zero 0")); }},
        RemoveFailure{"Rules holds no object",
                      [](FakeFirewall& fw, FakeDispatch&) {
                        // Replaces the fake's own handler, which did the logging. The read of
                        // Rules succeeds here, yet "get Rules" is missing from the expected steps.
                        fw.policy->OnGet(OLESTR("Rules"), [](Variant& result) {
                          result = Variant();
                          return S_OK;
                        });
                      },
                      {OLESTR("create HNetCfg.FwPolicy2")},
                      // Nothing to call Remove on: the rule keeps the name it
                      // was given, which the next removal takes it by.
                      true,
                      [] { return OleString(OLESTR("EVariantInvalidOpError:Invalid variant operation")); }}));

TEST_F(FirewallTest, ARuleObjectThatIsNoObjectIsRefusedBeforeAnyChange) {
  EXPECT_FALSE(RemoveApplicationRuleFromFirewall(Variant()));
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{OLESTR("EVariantInvalidOpError:Invalid variant operation")});
  // The policy and its rules are opened before the missing object is noticed, so these steps are
  // logged although nothing is changed.
  EXPECT_EQ(Fw().steps, PolicyOpened);
  EXPECT_TRUE(Fw().rules->Calls().empty());
}

}  // namespace
