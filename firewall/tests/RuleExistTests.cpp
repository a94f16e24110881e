/*
 * Checks the look-up of the program's own rule in the firewall's store, and the reading of a found
 * rule's name. RuleExist opens the policy, takes an enumerator from its rules and reads the group,
 * then the program path, of the rules it meets, up to the first match or through the whole store.
 * The tests tell three outcomes apart: found with the rules' own objects, not found in silence,
 * and failed with one message. What was read, and how far the walk went, is checked through the
 * fakes' recorded calls and the enumerator's count.
 */
#include <functional>

#include "FirewallFixture.h"
#include "firewall/FireWall.h"
#include "ole/Errors.h"

namespace {

const OleString Path = OLESTR("C:\\Suite\\Beacon.exe");
// The positive cases hold only while this equals the group the look-up compares with, letter for
// letter, since the group is matched with its case.
const OleString Group = OLESTR("Velmora 2000");

Variant Text(OleStringView text) { return Variant::Text(text); }

// VT_BSTR with no string: the empty text.
Variant NullBstr() {
  // Clearing such a variant is allowed: SysFreeString does nothing for a null pointer.
  Variant value;
  value.get().vt = VT_BSTR;
  value.get().bstrVal = nullptr;
  return value;
}

// ---------------------------------------------------------------- matching

struct MatchCase {
  const char* label;
  // Functions rather than values, so that the variants are made and given up within the running
  // test and not held by the parameter table.
  std::function<Variant()> grouping;
  std::function<Variant()> applicationName;
  // The path the look-up is asked for; applicationName above is the one stored in the rule.
  OleString path;
  bool found;
};

// Found by GoogleTest through the argument's namespace, so a failing case is printed by its label
// and not as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.label; }

class RuleMatchTest : public FirewallTest, public testing::WithParamInterface<MatchCase> {};

TEST_P(RuleMatchTest, OnlyGroupAndPathDecide) {
  {
    // The inner block drops the test's own reference before the look-up, leaving the store to keep
    // the rule alive.
    auto rule = StoredRule(GetParam().grouping(), GetParam().applicationName());
    Fw().SetStoreRules({rule.get()});
  }
  const SuiteRule found = RuleExist(GetParam().path);
  EXPECT_EQ(found.lookup, GetParam().found ? RuleLookup::Found : RuleLookup::NotFound);
  EXPECT_EQ(found.rules.size(), GetParam().found ? 1u : 0u);
  EXPECT_TRUE(ShownMessages().empty());
}

OleString WithTrailingNul(OleString text) {
  // The text grows from 12 to 13 characters. A comparison that stopped at the first NUL would take
  // it for the group itself, while one that uses the BSTR's length does not.
  text.push_back(OLECHAR(0));
  return text;
}

// Paths match when they differ in the case of ASCII letters alone. Upper and lower case lie 0x20
// apart, but so do @ (0x40) and ` (0x60), and [ (0x5B) and { (0x7B), so a folded range one
// character too wide would fail these cases. Empty, null and missing values are tried for both
// properties: a missing path or a null BSTR equals the empty path, whereas a group without text
// does not match even when the paths agree.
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
        MatchCase{"null program path", [] { return Text(Group); }, [] { return NullVariant(); }, Path, false},
        // As the firewall may hand out a rule without a program or a group.
        MatchCase{"program path a null BSTR", [] { return Text(Group); }, [] { return NullBstr(); }, Path, false},
        MatchCase{"program path a null BSTR, the empty path asked for", [] { return Text(Group); },
                  [] { return NullBstr(); }, OLESTR(""), true},
        MatchCase{"group a null BSTR", [] { return NullBstr(); }, [] { return Text(Path); }, Path, false},
        MatchCase{"group and program path null BSTRs", [] { return NullBstr(); }, [] { return NullBstr(); },
                  OLESTR(""), false}));

// ---------------------------------------------------------------- the rules found

// The look-up hands out the found rules' own objects, by which each is
// removed: up to the first, or every one the walk meets.
TEST_F(FirewallTest, UpToTheFirstHandsOutTheFirstMatchingRulesOwnObject) {
  auto first = StoredRule(Text(Group), Text(Path), Text(OLESTR("first")));
  // This rule would match as well, its path differing only in ASCII case, so what decides between
  // the two is their order in the store.
  auto second = StoredRule(Text(Group), Text(OLESTR("c:\\suite\\BEACON.exe")), Text(OLESTR("second")));
  Fw().SetStoreRules({first.get(), second.get()});
  const SuiteRule found = RuleExist(Path);
  ASSERT_EQ(found.rules.size(), 1u);
  EXPECT_EQ(found.rules[0].Type(), VT_DISPATCH);
  // Compares the interface pointers: the result must be the stored object itself, since a removal
  // renames the rule through it.
  EXPECT_EQ(found.rules[0].get().pdispVal, static_cast<IDispatch*>(first.get()));
  // The walk ends before the second rule, so not even its group is read.
  EXPECT_TRUE(second->CallNames().empty());
}

TEST_F(FirewallTest, TheWholeWalkHandsOutEveryMatchingRuleInTheWalksOrder) {
  auto first = StoredRule(Text(Group), Text(Path), Text(OLESTR("C Suite Beacon")));
  // Three of the four rules share one name, and two of those must be left out. The fourth has
  // another name and must be found, so a look-up by name would fail either way.
  auto otherGroup = StoredRule(Text(OLESTR("Other")), Text(Path), Text(OLESTR("C Suite Beacon")));
  auto otherPath = StoredRule(Text(Group), Text(OLESTR("C:\\Suite.exe\\Beacon.exe")), Text(OLESTR("C Suite Beacon")));
  auto second = StoredRule(Text(Group), Text(OLESTR("c:\\suite\\BEACON.exe")), Text(OLESTR("Renamed")));
  Fw().SetStoreRules({first.get(), otherGroup.get(), otherPath.get(), second.get()});
  const SuiteRule found = RuleExist(Path, RuleWalk::Whole);
  EXPECT_EQ(found.lookup, RuleLookup::Found);
  ASSERT_EQ(found.rules.size(), 2u);
  EXPECT_EQ(found.rules[0].get().pdispVal, static_cast<IDispatch*>(first.get()));
  EXPECT_EQ(found.rules[1].get().pdispVal, static_cast<IDispatch*>(second.get()));
  // The enumerator is asked for one rule at a time: four calls bring the four rules and the fifth
  // reports the end.
  EXPECT_EQ(Fw().enumerator->NextCalls(), 5u) << "to the end of the store";
  // No rule's name is read: a rule is removed by its object.
  for (const auto* rule : {first.get(), otherGroup.get(), otherPath.get(), second.get()})
    for (const OleString& read : rule->CallNames()) EXPECT_NE(read, OLESTR("Name"));
  EXPECT_TRUE(ShownMessages().empty());
}

// A whole walk that meets nothing suitable is an answer and not an error, so it gives NotFound
// with an empty list.
TEST_F(FirewallTest, TheWholeWalkOfAStoreWithoutTheRuleFindsNothing) {
  auto otherPath = StoredRule(Text(Group), Text(OLESTR("C:\\Suite\\Orbel2.exe")));
  Fw().SetStoreRules({otherPath.get()});
  const SuiteRule found = RuleExist(Path, RuleWalk::Whole);
  EXPECT_EQ(found.lookup, RuleLookup::NotFound);
  EXPECT_TRUE(found.rules.empty());
}

// A found rule's present name, for the box of a rule that stays.
TEST_F(FirewallTest, NameOfRuleIsItsPresentName) {
  auto rule = StoredRule(Text(Group), Text(Path), Text(OLESTR("Renamed by the user")));
  EXPECT_EQ(NameOfRule(Variant::Dispatch(rule.get())), OleString(OLESTR("Renamed by the user")));
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(FirewallTest, ANameThatCannotBeReadIsShownAndNothingIsAnswered) {
  // VT_NULL cannot be turned into text, which gives the type mismatch expected below. In the
  // look-up a null program path is merely a rule that does not match; a name asked for outright
  // has no such way out.
  auto rule = StoredRule(Text(Group), Text(Path), NullVariant());
  EXPECT_EQ(NameOfRule(Variant::Dispatch(rule.get())), std::nullopt);
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{OLESTR("EOleSysError:") + SystemErrorText(DISP_E_TYPEMISMATCH)});
}

// ---------------------------------------------------------------- the walk

TEST_F(FirewallTest, RuleWithoutProgramDoesNotHideALaterMatch) {
  // The group fits, so the walk goes on to read the program path. The null found there must count
  // as another program and not as a failure, or the match behind it would be lost.
  auto withoutProgram = StoredRule(Text(Group), NullVariant());
  auto match = StoredRule(Text(Group), Text(Path));
  Fw().SetStoreRules({withoutProgram.get(), match.get()});
  EXPECT_EQ(RuleExist(Path).lookup, RuleLookup::Found);
  // The order matters: the group is read first, and the path is read just for rules inside the
  // group.
  EXPECT_EQ(match->CallNames(), (std::vector<OleString>{OLESTR("Grouping"), OLESTR("ApplicationName")}));
}

TEST_F(FirewallTest, WalksPastOtherRulesAndStopsAtTheFirstMatch) {
  auto otherGroup = StoredRule(Text(OLESTR("Other")), Text(Path));
  auto otherPath = StoredRule(Text(Group), Text(OLESTR("C:\\Suite\\Orbel2.exe")));
  auto match = StoredRule(Text(Group), Text(Path));
  // A second match behind the first, there to show that the walk has really stopped.
  auto after = StoredRule(Text(Group), Text(Path));
  Fw().SetStoreRules({otherGroup.get(), otherPath.get(), match.get(), after.get()});
  EXPECT_EQ(RuleExist(Path).lookup, RuleLookup::Found);
  // The program path of a rule outside the group is never read, nor the
  // name of a rule that is not the one found.
  EXPECT_EQ(otherGroup->CallNames(), std::vector<OleString>{OLESTR("Grouping")});
  EXPECT_EQ(otherPath->CallNames(), (std::vector<OleString>{OLESTR("Grouping"), OLESTR("ApplicationName")}));
  // Two calls for the rules passed over and one for the match; the fourth rule is not fetched.
  EXPECT_EQ(Fw().enumerator->NextCalls(), 3u);
  EXPECT_TRUE(after->CallNames().empty());
  // A look-up opens the store and walks it once. Nothing is written or removed, and the profiles
  // are not asked for.
  EXPECT_EQ(Fw().steps, (std::vector<OleString>{OLESTR("create HNetCfg.FwPolicy2"), OLESTR("get Rules"), OLESTR("get _NewEnum")}));
}

TEST_F(FirewallTest, EmptyStoreHasNoRule) {
  Fw().SetStoreRules({});
  EXPECT_EQ(RuleExist(Path).lookup, RuleLookup::NotFound);
  // The single call is the one that reports the end. It also shows that an empty store is still
  // walked and not taken for an unreadable one.
  EXPECT_EQ(Fw().enumerator->NextCalls(), 1u);
}

// Any status but S_OK ends the walk, even one that comes with an element.
// The look-up tells a walk that failed (a store it could not read to the
// end) from one that ended, and shows why.
struct EnumeratorStop {
  const char* label;
  HRESULT status;
  // Whether an element comes along with the status. The look-up must go by the status and leave
  // such an element unread.
  bool delivers;
  RuleLookup lookup;
};

void PrintTo(const EnumeratorStop& c, std::ostream* os) { *os << c.label; }

class EnumeratorStopTest : public FirewallTest, public testing::WithParamInterface<EnumeratorStop> {};

TEST_P(EnumeratorStopTest, EndsTheSearch) {
  auto otherGroup = StoredRule(Text(OLESTR("Other")), Text(Path));
  auto match = StoredRule(Text(Group), Text(Path));
  Fw().SetStoreRules({otherGroup.get(), match.get()});
  // Set before the look-up, because the fake applies it while making the enumerator. The parameter
  // is copied into the function, which therefore does not depend on GetParam when it runs.
  Fw().arrangeEnumerator = [stop = GetParam()](FakeEnumVariant& enumerator) {
    enumerator.FailAt(1, stop.status, stop.delivers);
  };
  EXPECT_EQ(RuleExist(Path).lookup, GetParam().lookup);
  if (GetParam().lookup == RuleLookup::Failed)
    EXPECT_EQ(ShownMessages(), std::vector<OleString>{OLESTR("EOleSysError:") + SystemErrorText(GetParam().status)});
  else
    EXPECT_TRUE(ShownMessages().empty());
  // The matching rule stays unread in all three cases, including the two where an element is
  // delivered with the stopping status.
  EXPECT_TRUE(match->CallNames().empty());
}

// S_FALSE is a success code by which Next says that it delivered fewer elements than asked for,
// the ordinary end of a walk, so it gives NotFound without a message. The two failure codes give
// Failed and show their own system text.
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
  // Runs after the store has been given a matching rule, so it may break an object on the way to
  // that rule or replace the store altogether.
  std::function<void(FakeFirewall&)> arrange;
  // Evaluated in the running test, where the system's text for the code is looked up.
  std::function<OleString()> message;
};

void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.label; }

class UnreadableStoreTest : public FirewallTest, public testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableStoreTest, FailsAndShowsWhy) {
  auto match = StoredRule(Text(Group), Text(Path));
  // A rule that would match is in the store, so an answer of NotFound would be plainly wrong for
  // the causes that leave it there.
  Fw().SetStoreRules({match.get()});
  GetParam().arrange(Fw());

  // How far the walk was meant to go makes no difference to a failure, so both kinds must give the
  // same answer and the same message.
  for (const RuleWalk walk : {RuleWalk::UpToFirst, RuleWalk::Whole}) {
    // Without this the second round would also see the first round's message and the comparison
    // with a single one would fail.
    ShownMessages().clear();
    const SuiteRule found = RuleExist(Path, walk);
    EXPECT_EQ(found.lookup, RuleLookup::Failed);
    EXPECT_TRUE(found.rules.empty());
    EXPECT_EQ(ShownMessages(), std::vector<OleString>{GetParam().message()});
  }
}

Variant ObjectWithoutEnumerator() {
  Variant value;
  value.get().vt = VT_UNKNOWN;
  // The variant takes over the only reference and gives it up when cleared. A reference left over
  // would show in the fixture's count of live fake objects at the end of the test.
  value.get().punkVal = FakeUnknown::Create().release();
  return value;
}

// The causes follow the look-up's path: creating the policy, finding _NewEnum, getting an
// enumerator from its result, reading a rule. An empty result and an object lacking the interface
// end in the same E_NOINTERFACE message, while a collection that does not know _NewEnum has a
// message of its own.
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
                     // ERROR_FILE_CORRUPT is 1392, or 0x570, which HRESULT_FROM_WIN32 turns into
                     // 0x80070570, the code at the end of the expected message. The description
                     // loses its full stop there.
                     unreadable->FailWith(OLESTR("Grouping"), FakeException{HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT),
                                                                           OLESTR("The file or directory is corrupted.")});
                     // Takes the place of the matching rule stored before. The store holds its own
                     // reference, so the local one may end with this function.
                     fw.SetStoreRules({unreadable.get()});
                   },
                   [] { return OleString(OLESTR("EOleException The file or directory is corrupted 80070570")); }}));

// An unreadable rule ends the search even when a later one would match.
TEST_F(FirewallTest, UnreadableRuleHidesALaterMatch) {
  auto unreadable = StoredRule(Text(Group), Text(Path));
  // The group can still be read and fits, so the failure comes at the second property. A path that
  // cannot be read ends the search, unlike a null path, which is passed over.
  unreadable->FailWith(OLESTR("ApplicationName"), DISP_E_TYPEMISMATCH);
  auto match = StoredRule(Text(Group), Text(Path));
  Fw().SetStoreRules({unreadable.get(), match.get()});
  // Failed and not NotFound: the unread rule might have been the one sought, so its absence cannot
  // be claimed.
  EXPECT_EQ(RuleExist(Path).lookup, RuleLookup::Failed);
  EXPECT_TRUE(match->CallNames().empty());
  EXPECT_EQ(ShownMessages().size(), 1u);
}

}  // namespace
