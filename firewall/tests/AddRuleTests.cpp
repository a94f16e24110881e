#include <functional>
#include <new>
#include <stdexcept>

#include "FirewallFixture.h"
#include "firewall/FireWall.h"
#include "ole/Automation.h"
#include "ole/Errors.h"

namespace {

const OleString Path = OLESTR("C:\\Suite\\Beacon.exe");

struct AddKind {
  const char* label;
  std::function<bool(OleString)> add;
  OleString description;
  std::int32_t action;
};

const AddKind Allow{"allow", AddApplicationRuleToFirewall, OLESTR("Allow network traffic"), NET_FW_ACTION_ALLOW};
const AddKind Block{"block", AddApplicationBlockedRuleToFirewall, OLESTR("Block network traffic"), NET_FW_ACTION_BLOCK};

void PrintTo(const AddKind& kind, std::ostream* os) { *os << kind.label; }

// Every step of a successful addition, in order.
std::vector<OleString> AllSteps() {
  std::vector<OleString> steps = {OLESTR("create HNetCfg.FwPolicy2"), OLESTR("get Rules"), OLESTR("get CurrentProfileTypes"),
                                  OLESTR("create HNetCfg.FWRule")};
  for (const OleString& name : RuleProperties) steps.push_back(OLESTR("put ") + name);
  steps.push_back(OLESTR("call Add"));
  return steps;
}

std::vector<OleString> StepsBefore(std::size_t failing) {
  std::vector<OleString> steps = AllSteps();
  steps.resize(failing);
  return steps;
}

OleString TextOf(const VARIANT& value) { return VariantToText(value); }

class AddRuleTest : public FirewallTest, public testing::WithParamInterface<AddKind> {};

TEST_P(AddRuleTest, CreatesReadsWritesTheNinePropertiesInOrderThenAdds) {
  EXPECT_TRUE(GetParam().add(Path));
  EXPECT_EQ(Fw().steps, AllSteps());
  EXPECT_TRUE(ShownMessages().empty());
  // Nothing but these members was ever looked up on the rule or the policy.
  EXPECT_EQ(Fw().newRule->CallNames(), RuleProperties);
  EXPECT_EQ(Fw().policy->CallNames(), (std::vector<OleString>{OLESTR("Rules"), OLESTR("CurrentProfileTypes")}));
  EXPECT_EQ(Fw().rules->CallNames(), std::vector<OleString>{OLESTR("Add")});
}

TEST_P(AddRuleTest, HandsEachValueOverInItsForm) {
  ASSERT_TRUE(GetParam().add(Path));
  const auto& calls = Fw().newRule->Calls();
  ASSERT_EQ(calls.size(), RuleProperties.size());
  for (const RecordedCall& call : calls) {
    SCOPED_TRACE(ToUtf8(call.name));
    EXPECT_EQ(call.flags, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(call.namedArguments, std::vector<DISPID>{DISPID_PROPERTYPUT});
    ASSERT_EQ(call.arguments.size(), 1u);
  }
  auto argument = [&](std::size_t i) -> const RecordedArgument& { return calls.at(i).arguments.at(0); };

  EXPECT_EQ(argument(0).vt, VT_BSTR);
  EXPECT_EQ(TextOf(argument(0).value.get()), OLESTR("C Suite Beacon"));
  EXPECT_EQ(argument(1).vt, VT_BSTR);
  EXPECT_EQ(TextOf(argument(1).value.get()), GetParam().description);
  EXPECT_EQ(argument(2).vt, VT_BSTR | VT_BYREF);
  EXPECT_NE(argument(2).reference, nullptr);
  EXPECT_EQ(TextOf(argument(2).value.get()), Path);
  EXPECT_EQ(argument(3).vt, VT_I4);
  EXPECT_EQ(argument(3).value.get().lVal, NET_FW_IP_PROTOCOL_TCP);
  EXPECT_EQ(argument(4).vt, VT_I4);
  EXPECT_EQ(argument(4).value.get().lVal, 4000);
  EXPECT_EQ(argument(5).vt, VT_BOOL);
  EXPECT_EQ(argument(5).value.get().boolVal, VARIANT_TRUE);
  EXPECT_EQ(argument(6).vt, VT_BSTR);
  EXPECT_EQ(TextOf(argument(6).value.get()), OLESTR("Velmora 2000"));
  EXPECT_EQ(argument(7).vt, VT_VARIANT | VT_BYREF);
  EXPECT_NE(argument(7).reference, nullptr);
  EXPECT_EQ(argument(7).value.Type(), VT_I4);
  EXPECT_EQ(argument(7).value.get().lVal, 6);
  EXPECT_EQ(argument(8).vt, VT_I4);
  EXPECT_EQ(argument(8).value.get().lVal, GetParam().action);

  const RecordedCall& add = Fw().rules->Calls().at(0);
  EXPECT_EQ(add.flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  EXPECT_TRUE(add.namedArguments.empty());
  ASSERT_EQ(add.arguments.size(), 1u);
  EXPECT_EQ(add.arguments[0].vt, VT_DISPATCH);
  EXPECT_EQ(add.arguments[0].object, static_cast<IUnknown*>(Fw().newRule.get()));
}

TEST_P(AddRuleTest, PassesTheProfilesValueAsReadWithoutConverting) {
  // Several profiles can be active at once; whatever type the policy answers
  // with goes on to the rule untouched.
  Fw().currentProfiles = Variant();
  Fw().currentProfiles.get().vt = VT_I2;
  Fw().currentProfiles.get().iVal = 5;
  ASSERT_TRUE(GetParam().add(Path));
  const RecordedArgument& profiles = Fw().newRule->Calls().at(7).arguments.at(0);
  EXPECT_EQ(profiles.vt, VT_VARIANT | VT_BYREF);
  EXPECT_EQ(profiles.value.Type(), VT_I2);
  EXPECT_EQ(profiles.value.get().iVal, 5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AddRuleTest, testing::Values(Allow, Block));

// ---------------------------------------------------------------- failures

struct AddFailure {
  const char* label;
  std::function<void(FakeFirewall&)> arrange;
  std::size_t failingStep;  // index into AllSteps()
  std::function<OleString()> message;
};

FakeException Raised(SCODE code, const OLECHAR* description) { return FakeException{code, description}; }

AddFailure PropertyWriteFails(std::size_t index) {
  const OleString name = RuleProperties.at(index);
  return AddFailure{"a property write", [name](FakeFirewall& fw) {
                      fw.newRule->FailWith(name, Raised(E_INVALIDARG, OLESTR("The parameter is incorrect.\r\n")));
                    },
                    4 + index, [] { return OleString(OLESTR("EOleException The parameter is incorrect 80070057")); }};
}

std::vector<AddFailure> AddFailures() {
  std::vector<AddFailure> failures = {
      {"the policy cannot be created", [](FakeFirewall& fw) { fw.policyCreation = REGDB_E_CLASSNOTREG; }, 0,
       [] { return OLESTR("EOleSysError:") + SystemErrorText(REGDB_E_CLASSNOTREG) + OLESTR(", ProgID: \"HNetCfg.FwPolicy2\""); }},
      {"Rules cannot be read",
       [](FakeFirewall& fw) { fw.policy->FailWith(OLESTR("Rules"), Raised(E_ACCESSDENIED, OLESTR("Access is denied."))); }, 1,
       [] { return OleString(OLESTR("EOleException Access is denied 80070005")); }},
      {"CurrentProfileTypes reports an exception without a description",
       [](FakeFirewall& fw) { fw.policy->FailWith(OLESTR("CurrentProfileTypes"), Raised(E_NOTIMPL, OLESTR(""))); }, 2,
       [] { return OLESTR("EOleException ") + SystemErrorText(E_NOTIMPL) + OLESTR(" 80004001"); }},
      {"the rule cannot be created", [](FakeFirewall& fw) { fw.ruleCreation = E_OUTOFMEMORY; }, 3,
       [] { return OLESTR("EOleSysError:") + SystemErrorText(E_OUTOFMEMORY) + OLESTR(", ProgID: \"HNetCfg.FWRule\""); }},
  };
  for (std::size_t i = 0; i < RuleProperties.size(); ++i) failures.push_back(PropertyWriteFails(i));
  failures.push_back({"a property write fails with a status",
                      [](FakeFirewall& fw) { fw.newRule->FailWith(OLESTR("LocalPorts"), DISP_E_TYPEMISMATCH); }, 8,
                      [] { return OLESTR("EOleSysError:") + SystemErrorText(DISP_E_TYPEMISMATCH); }});
  failures.push_back({"the rule does not know a property",
                      [](FakeFirewall& fw) { fw.newRule->FailLookup(OLESTR("Grouping"), DISP_E_UNKNOWNNAME); }, 10,
                      [] { return OleString(OLESTR("EOleError:Method 'Grouping' not supported by automation object")); }});
  failures.push_back({"Add is refused",
                      [](FakeFirewall& fw) { fw.rules->FailWith(OLESTR("Add"), Raised(E_ACCESSDENIED, OLESTR("Access is denied."))); },
                      13, [] { return OleString(OLESTR("EOleException Access is denied 80070005")); }});
  failures.push_back({"Add fails with a status",
                      [](FakeFirewall& fw) { fw.rules->FailWith(OLESTR("Add"), HRESULT_FROM_WIN32(EPT_S_NOT_REGISTERED)); }, 13,
                      [] { return OLESTR("EOleSysError:") + SystemErrorText(HRESULT_FROM_WIN32(EPT_S_NOT_REGISTERED)); }});
  return failures;
}

// Each failing step with one kind of rule: both kinds take the same steps
// (checked above), so the kinds take turns down the table.
struct KindAndFailure {
  AddKind kind;
  AddFailure failure;
};

void PrintTo(const KindAndFailure& row, std::ostream* os) { *os << row.kind.label << ", " << row.failure.label; }

std::vector<KindAndFailure> AddFailureRows() {
  std::vector<KindAndFailure> rows;
  for (const AddFailure& failure : AddFailures()) rows.push_back({rows.size() % 2 == 0 ? Allow : Block, failure});
  return rows;
}

class AddRuleFailureTest : public FirewallTest, public testing::WithParamInterface<KindAndFailure> {};

TEST_P(AddRuleFailureTest, ShowsOneBoxAndStopsThere) {
  const auto& [kind, failure] = GetParam();
  failure.arrange(Fw());
  EXPECT_FALSE(kind.add(Path));
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{failure.message()});
  EXPECT_EQ(Fw().steps, StepsBefore(failure.failingStep));
}

INSTANTIATE_TEST_SUITE_P(EachStep, AddRuleFailureTest, testing::ValuesIn(AddFailureRows()));

// Errors that do not come from the automation layer are shown too, by a name
// that says what happened.
TEST_F(FirewallTest, AddShowsRunningOutOfMemory) {
  Fw().newRule->OnPut(OLESTR("Name"), [](const VARIANT&) -> HRESULT { throw std::bad_alloc(); });
  EXPECT_FALSE(AddApplicationRuleToFirewall(Path));
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{OLESTR("EOutOfMemory:Out of memory")});
}

TEST_F(FirewallTest, AddShowsAStandardError) {
  Fw().newRule->OnPut(OLESTR("Enabled"), [](const VARIANT&) -> HRESULT { throw std::length_error("string too long"); });
  EXPECT_FALSE(AddApplicationBlockedRuleToFirewall(Path));
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{OLESTR("Exception:string too long")});
}

}  // namespace
