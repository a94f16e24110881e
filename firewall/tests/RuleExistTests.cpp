#include <functional>

#include "FirewallFixture.h"
#include "firewall/FireWall.h"
#include "ole/Errors.h"

namespace {

const OleString Path = OLESTR("C:\\Suite\\Beacon.exe");
const OleString Group = OLESTR("Velmora 2000");

Variant Text(OleStringView text) { return Variant::Text(text); }

// ---------------------------------------------------------------- matching

struct MatchCase {
  const char* label;
  std::function<Variant()> grouping;
  std::function<Variant()> applicationName;
  OleString path;
  bool found;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.label; }

class RuleMatchTest : public FirewallTest, public testing::WithParamInterface<MatchCase> {};

TEST_P(RuleMatchTest, OnlyGroupAndPathDecide) {
  {
    auto rule = StoredRule(GetParam().grouping(), GetParam().applicationName());
    Fw().SetStoreRules({rule.get()});
  }
  const SuiteRule found = RuleExist(GetParam().path);
  EXPECT_EQ(found.lookup, GetParam().found ? RuleLookup::Found : RuleLookup::NotFound);
  EXPECT_EQ(found.Name, GetParam().found ? OLESTR("Stored rule") : OleString());
  EXPECT_TRUE(ShownMessages().empty());
}

OleString WithTrailingNul(OleString text) {
  text.push_back(OLECHAR(0));
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RuleMatchTest,
    testing::Values(
        MatchCase{"same group and path", [] { return Text(Group); }, [] { return Text(Path); }, Path, true},
        MatchCase{"path differs in ASCII case", [] { return Text(Group); },
                  [] { return Text(OLESTR("c:\\SUITE\\beacon.EXE")); }, Path, true},
        MatchCase{"path differs in the case of a and z, the ends of the folded range", [] { return Text(Group); },
                  [] { return Text(OLESTR("C:\\Suite\\Zebra.exe")); }, OLESTR("C:\\Suite\\zebrA.exe"), true},
        MatchCase{"path differs in @ and `, just before A and a", [] { return Text(Group); },
                  [] { return Text(OLESTR("C:\\Suite\\@x.exe")); }, OLESTR("C:\\Suite\\`x.exe"), false},
        MatchCase{"path differs in [ and {, just after Z and z", [] { return Text(Group); },
                  [] { return Text(OLESTR("C:\\Suite\\[x].exe")); }, OLESTR("C:\\Suite\\{x].exe"), false},
        MatchCase{"group in lower case", [] { return Text(OLESTR("velmora 2000")); }, [] { return Text(Path); }, Path, false},
        MatchCase{"group in upper case", [] { return Text(OLESTR("VELMORA 2000")); }, [] { return Text(Path); }, Path, false},
        MatchCase{"group with a trailing blank", [] { return Text(OLESTR("Velmora 2000 ")); }, [] { return Text(Path); },
                  Path, false},
        MatchCase{"group with a trailing NUL", [] { return Text(WithTrailingNul(Group)); },
                  [] { return Text(Path); }, Path, false},
        MatchCase{"group is a prefix", [] { return Text(OLESTR("Velmora")); }, [] { return Text(Path); }, Path, false},
        MatchCase{"empty group", [] { return Text(OLESTR("")); }, [] { return Text(Path); }, Path, false},
        MatchCase{"null group", [] { return NullVariant(); }, [] { return Text(Path); }, Path, false},
        MatchCase{"missing group", [] { return Variant(); }, [] { return Text(Path); }, Path, false},
        MatchCase{"path differs in the case of a non-ASCII letter", [] { return Text(Group); },
                  [] { return Text(OLESTR("C:\\Suite\\élan.exe")); }, OLESTR("C:\\Suite\\Élan.exe"), false},
        MatchCase{"dotless i is not I", [] { return Text(Group); }, [] { return Text(OLESTR("C:\\Suite\\ırıs.exe")); },
                  OLESTR("C:\\Suite\\Iris.exe"), false},
        MatchCase{"path is a prefix", [] { return Text(Group); }, [] { return Text(OLESTR("C:\\Suite\\Beacon.exe2")); },
                  Path, false},
        MatchCase{"empty program path in the rule", [] { return Text(Group); }, [] { return Text(OLESTR("")); }, Path, false},
        MatchCase{"empty program path asked for and in the rule", [] { return Text(Group); },
                  [] { return Variant(); }, OLESTR(""), true},
        MatchCase{"null program path", [] { return Text(Group); }, [] { return NullVariant(); }, Path, false}));

// ---------------------------------------------------------------- the name

// The name is the rule's own, whatever it is and whatever the name derived
// from the path would be: the rule found is the rule that is removed.
struct NameCase {
  const char* label;
  OleString storedPath;
  OleString name;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class FoundNameTest : public FirewallTest, public testing::WithParamInterface<NameCase> {};

TEST_P(FoundNameTest, IsTheFoundRulesOwn) {
  auto rule = StoredRule(Text(Group), Text(GetParam().storedPath), Text(GetParam().name));
  Fw().SetStoreRules({rule.get()});
  const SuiteRule found = RuleExist(Path);
  EXPECT_EQ(found.lookup, RuleLookup::Found);
  EXPECT_EQ(found.Name, GetParam().name);
  EXPECT_TRUE(ShownMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, FoundNameTest,
    testing::Values(NameCase{"made from the same path", Path, OLESTR("C Suite Beacon")},
                    NameCase{"made from the path in other letter case", OLESTR("C:\\SUITE\\Beacon.exe"),
                             OLESTR("C SUITE Beacon")},
                    NameCase{"renamed by the user", Path, OLESTR("Renamed by the user")},
                    NameCase{"empty", Path, OLESTR("")}));

// Of two rules for the program, the first the walk delivers.
TEST_F(FirewallTest, NameIsTheFirstMatchingRules) {
  auto first = StoredRule(Text(Group), Text(Path), Text(OLESTR("first")));
  auto second = StoredRule(Text(Group), Text(Path), Text(OLESTR("second")));
  Fw().SetStoreRules({first.get(), second.get()});
  EXPECT_EQ(RuleExist(Path).Name, OLESTR("first"));
}

// ---------------------------------------------------------------- the walk

TEST_F(FirewallTest, RuleWithoutProgramDoesNotHideALaterMatch) {
  auto withoutProgram = StoredRule(Text(Group), NullVariant());
  auto match = StoredRule(Text(Group), Text(Path));
  Fw().SetStoreRules({withoutProgram.get(), match.get()});
  EXPECT_EQ(RuleExist(Path).lookup, RuleLookup::Found);
  EXPECT_EQ(match->CallNames(), (std::vector<OleString>{OLESTR("Grouping"), OLESTR("ApplicationName"), OLESTR("Name")}));
}

TEST_F(FirewallTest, WalksPastOtherRulesAndStopsAtTheFirstMatch) {
  auto otherGroup = StoredRule(Text(OLESTR("Other")), Text(Path));
  auto otherPath = StoredRule(Text(Group), Text(OLESTR("C:\\Suite\\Orbel2.exe")));
  auto match = StoredRule(Text(Group), Text(Path));
  auto after = StoredRule(Text(Group), Text(Path));
  Fw().SetStoreRules({otherGroup.get(), otherPath.get(), match.get(), after.get()});
  EXPECT_EQ(RuleExist(Path).lookup, RuleLookup::Found);
  // The program path of a rule outside the group is never read, nor the
  // name of a rule that is not the one found.
  EXPECT_EQ(otherGroup->CallNames(), std::vector<OleString>{OLESTR("Grouping")});
  EXPECT_EQ(otherPath->CallNames(), (std::vector<OleString>{OLESTR("Grouping"), OLESTR("ApplicationName")}));
  EXPECT_EQ(Fw().enumerator->NextCalls(), 3u);
  EXPECT_TRUE(after->CallNames().empty());
  EXPECT_EQ(Fw().steps, (std::vector<OleString>{OLESTR("create HNetCfg.FwPolicy2"), OLESTR("get Rules"), OLESTR("get _NewEnum")}));
}

TEST_F(FirewallTest, EmptyStoreHasNoRule) {
  Fw().SetStoreRules({});
  EXPECT_EQ(RuleExist(Path).lookup, RuleLookup::NotFound);
  EXPECT_EQ(Fw().enumerator->NextCalls(), 1u);
}

// Any status but S_OK ends the walk, even one that comes with an element.
// The look-up tells a walk that failed (a store it could not read to the
// end) from one that ended, and shows why.
struct EnumeratorStop {
  const char* label;
  HRESULT status;
  bool delivers;
  RuleLookup lookup;
};

void PrintTo(const EnumeratorStop& c, std::ostream* os) { *os << c.label; }

class EnumeratorStopTest : public FirewallTest, public testing::WithParamInterface<EnumeratorStop> {};

TEST_P(EnumeratorStopTest, EndsTheSearch) {
  auto otherGroup = StoredRule(Text(OLESTR("Other")), Text(Path));
  auto match = StoredRule(Text(Group), Text(Path));
  Fw().SetStoreRules({otherGroup.get(), match.get()});
  Fw().arrangeEnumerator = [stop = GetParam()](FakeEnumVariant& enumerator) {
    enumerator.FailAt(1, stop.status, stop.delivers);
  };
  EXPECT_EQ(RuleExist(Path).lookup, GetParam().lookup);
  if (GetParam().lookup == RuleLookup::Failed)
    EXPECT_EQ(ShownMessages(), std::vector<OleString>{OLESTR("EOleSysError:") + SystemErrorText(GetParam().status)});
  else
    EXPECT_TRUE(ShownMessages().empty());
  EXPECT_TRUE(match->CallNames().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, EnumeratorStopTest,
    testing::Values(EnumeratorStop{"failure", E_FAIL, false, RuleLookup::Failed},
                    EnumeratorStop{"failure with an element", E_UNEXPECTED, true, RuleLookup::Failed},
                    EnumeratorStop{"S_FALSE with an element", S_FALSE, true, RuleLookup::NotFound}));

// ---------------------------------------------------------------- unreadable store

// The look-up shows one box, the changing operations' own, and answers that
// it failed.
struct Unreadable {
  const char* label;
  std::function<void(FakeFirewall&)> arrange;
  std::function<OleString()> message;
};

void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.label; }

class UnreadableStoreTest : public FirewallTest, public testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableStoreTest, FailsAndShowsWhy) {
  auto match = StoredRule(Text(Group), Text(Path));
  Fw().SetStoreRules({match.get()});
  GetParam().arrange(Fw());

  const SuiteRule found = RuleExist(Path);
  EXPECT_EQ(found.lookup, RuleLookup::Failed);
  EXPECT_TRUE(found.Name.empty());
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{GetParam().message()});
}

Variant ObjectWithoutEnumerator() {
  Variant value;
  value.get().vt = VT_UNKNOWN;
  value.get().punkVal = FakeUnknown::Create().release();
  return value;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, UnreadableStoreTest,
    testing::Values(
        Unreadable{"the policy cannot be created", [](FakeFirewall& fw) { fw.policyCreation = REGDB_E_CLASSNOTREG; },
                   [] { return OLESTR("EOleSysError:") + SystemErrorText(REGDB_E_CLASSNOTREG) + OLESTR(", ProgID: \"HNetCfg.FwPolicy2\""); }},
        Unreadable{"the collection does not know _NewEnum",
                   [](FakeFirewall& fw) { fw.rules->FailLookup(OLESTR("_NewEnum"), DISP_E_UNKNOWNNAME); },
                   [] { return OleString(OLESTR("EOleError:Method '_NewEnum' not supported by automation object")); }},
        // Without an enumerator nothing was read, so Remove must not report
        // success for a store it has not seen.
        Unreadable{"_NewEnum gives no object", [](FakeFirewall& fw) { fw.SetNewEnum(Variant()); },
                   [] { return OLESTR("EOleSysError:") + SystemErrorText(E_NOINTERFACE); }},
        Unreadable{"_NewEnum gives an object without the enumerator interface",
                   [](FakeFirewall& fw) { fw.SetNewEnum(ObjectWithoutEnumerator()); },
                   [] { return OLESTR("EOleSysError:") + SystemErrorText(E_NOINTERFACE); }},
        Unreadable{"a rule cannot be read",
                   [](FakeFirewall& fw) {
                     auto unreadable = StoredRule(Text(Group), Text(Path));
                     unreadable->FailWith(OLESTR("Grouping"), FakeException{HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT),
                                                                           OLESTR("The file or directory is corrupted.")});
                     fw.SetStoreRules({unreadable.get()});
                   },
                   [] { return OleString(OLESTR("EOleException The file or directory is corrupted 80070570")); }},
        // A rule that cannot say its name cannot be removed by it.
        Unreadable{"the found rule's name cannot be read",
                   [](FakeFirewall& fw) {
                     auto nameless = StoredRule(Text(Group), Text(Path));
                     nameless->FailWith(OLESTR("Name"), E_OUTOFMEMORY);
                     fw.SetStoreRules({nameless.get()});
                   },
                   [] { return OLESTR("EOleSysError:") + SystemErrorText(E_OUTOFMEMORY); }},
        Unreadable{"the found rule has a null name",
                   [](FakeFirewall& fw) {
                     auto nameless = StoredRule(Text(Group), Text(Path), NullVariant());
                     fw.SetStoreRules({nameless.get()});
                   },
                   [] { return OLESTR("EOleSysError:") + SystemErrorText(DISP_E_TYPEMISMATCH); }}));

// An unreadable rule ends the search even when a later one would match.
TEST_F(FirewallTest, UnreadableRuleHidesALaterMatch) {
  auto unreadable = StoredRule(Text(Group), Text(Path));
  unreadable->FailWith(OLESTR("ApplicationName"), DISP_E_TYPEMISMATCH);
  auto match = StoredRule(Text(Group), Text(Path));
  Fw().SetStoreRules({unreadable.get(), match.get()});
  EXPECT_EQ(RuleExist(Path).lookup, RuleLookup::Failed);
  EXPECT_TRUE(match->CallNames().empty());
  EXPECT_EQ(ShownMessages().size(), 1u);
}

}  // namespace
