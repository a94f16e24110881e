// A rule object taken from the store (from the enumerator or from Item)
// stands for the stored rule: a property written to it changes that rule at
// once, through the checks of any change, and no other rule, whatever its
// name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RawDispatch.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

constexpr SCODE FileNotFound = static_cast<SCODE>(0x80070002);
constexpr SCODE FileCorrupt = static_cast<SCODE>(0x80070570);

// The name the program gives the rule it found before it removes it.
const OLECHAR TemporaryName[] = OLESTR("Quorvex removing {0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");

OleString TextOf(const Variant& rule, const OLECHAR* property) {
  return VariantToText(GetProperty(rule.get(), property).get());
}

class StoredRuleWriteTest : public StoreFixture {
 protected:
  // Each stored rule's name and group, in the order added, read afresh.
  std::vector<std::pair<OleString, OleString>> NamesAndGroups() const {
    std::vector<std::pair<OleString, OleString>> rules;
    for (const RuleValues& rule : RuleStore(StorePath()).Rules())
      rules.emplace_back(rule.Text(RuleText::Name).value_or(OLESTR("")), rule.Text(RuleText::Grouping).value_or(OLESTR("")));
    return rules;
  }
  // The first rule the enumerator hands out whose group is `grouping`.
  Variant EnumeratedRuleOfGroup(const OleString& grouping) const {
    const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
    Variant rule;
    while (NextElement(*enumerator.get(), rule))
      if (TextOf(rule, OLESTR("Grouping")) == grouping) return rule;
    ADD_FAILURE() << "no rule of the group " << ToUtf8(grouping);
    return Variant();
  }
  static RawCall Write(const Variant& rule, const OLECHAR* property, const VARIANT& value) {
    return InvokeByName(*rule.get().pdispVal, property, DISPATCH_PROPERTYPUT, {value});
  }
};

// What the program's Remove step does: the rule it found is given a name no
// other rule has, and that name removed. Whichever rule of the shared name
// it found, exactly that one goes.
TEST_F(StoredRuleWriteTest, RenamedFromTheEnumeratorThenRemoved_TakesThatRuleOnly) {
  for (const OLECHAR* found : {OLESTR("first"), OLESTR("second")}) {
    RuleStore(StorePath()).SetCurrentProfileTypes(2);
    const Variant rules = NewRules();
    AddNamedRule(rules, OLESTR("twin"), OLESTR("first"));
    AddNamedRule(rules, OLESTR("other"), OLESTR("other"));
    AddNamedRule(rules, OLESTR("twin"), OLESTR("second"));
    const Variant rule = EnumeratedRuleOfGroup(found);
    SetProperty(rule.get(), OLESTR("Name"), Variant::Text(TemporaryName).get());
    EXPECT_EQ(TextOf(rule, OLESTR("Name")), TemporaryName);
    CallMethod(rules.get(), OLESTR("Remove"), {Variant::Text(TemporaryName).get()});

    const OleString kept = OleString(found) == OLESTR("first") ? OLESTR("second") : OLESTR("first");
    if (kept == OLESTR("first")) {
      EXPECT_THAT(NamesAndGroups(), ElementsAre(Pair(OLESTR("twin"), OLESTR("first")), Pair(OLESTR("other"), OLESTR("other"))));
    } else {
      EXPECT_THAT(NamesAndGroups(), ElementsAre(Pair(OLESTR("other"), OLESTR("other")), Pair(OLESTR("twin"), OLESTR("second"))));
    }
    RunSql(StorePath(), "DELETE FROM rules");
  }
}

TEST_F(StoredRuleWriteTest, WriteToItemsRule_ChangesTheStoredRule) {
  const Variant rules = NewRules();
  AddNamedRule(rules, OLESTR("one"), OLESTR("g"));
  AddNamedRule(rules, OLESTR("two"), OLESTR("g"));
  const Variant rule = CallMethod(rules.get(), OLESTR("Item"), {Variant::Text(OLESTR("two")).get()});
  SetProperty(rule.get(), OLESTR("Enabled"), Variant::Bool(true).get());
  SetProperty(rule.get(), OLESTR("Grouping"), Variant::Text(OLESTR("changed")).get());
  const std::vector<RuleValues> stored = RuleStore(StorePath()).Rules();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_FALSE(stored[0].Flag(RuleFlag::Enabled));
  EXPECT_EQ(stored[0].Text(RuleText::Grouping), OleString(OLESTR("g")));
  EXPECT_TRUE(stored[1].Flag(RuleFlag::Enabled));
  EXPECT_EQ(stored[1].Text(RuleText::Grouping), OleString(OLESTR("changed")));
  EXPECT_EQ(stored[1].Text(RuleText::Name), OleString(OLESTR("two")));
}

struct RefusedWrite {
  const char* what;
  const OLECHAR* property;
  Variant value;
};

// As on a new rule: E_INVALIDARG, and the store stays byte for byte. A rule
// in the store keeps a name.
TEST_F(StoredRuleWriteTest, RefusedValue_IsTheParameterIsIncorrectAndChangesNothing) {
  AddNamedRule(NewRules(), OLESTR("kept"), OLESTR("g"));
  RefusedWrite cases[] = {
      {"name with a bar", OLESTR("Name"), Variant::Text(OLESTR("a|b"))},
      {"name all", OLESTR("Name"), Variant::Text(OLESTR("All"))},
      {"empty name", OLESTR("Name"), Variant::Text(OLESTR(""))},
      {"protocol", OLESTR("Protocol"), Variant::Int32(999)},
      {"ports without TCP or UDP", OLESTR("LocalPorts"), Variant::Text(OLESTR("80"))},
      {"profiles", OLESTR("Profiles"), Variant::Int32(0)},
  };
  const std::string original = FileBytes(StorePath());
  for (const RefusedWrite& c : cases) {
    const Variant rule = CallMethod(NewRules().get(), OLESTR("Item"), {Variant::Text(OLESTR("kept")).get()});
    const RawCall call = Write(rule, c.property, c.value.get());
    EXPECT_EQ(call.hr, DISP_E_EXCEPTION) << c.what;
    EXPECT_EQ(call.scode, E_INVALIDARG) << c.what;
    EXPECT_THAT(ToUtf8(call.description), ::testing::StartsWith("The parameter is incorrect. ")) << c.what;
    EXPECT_EQ(TextOf(rule, OLESTR("Name")), OLESTR("kept")) << c.what;
  }
  EXPECT_EQ(FileBytes(StorePath()), original);
}

// The value is checked against the rule as stored, which another object
// may have changed since this one read it: the store never comes to hold
// ports under a protocol without them.
TEST_F(StoredRuleWriteTest, Value_IsCheckedAgainstTheStoredRule) {
  const Variant rules = NewRules();
  const Variant rule = NewRule();
  SetProperty(rule.get(), OLESTR("Name"), Variant::Text(OLESTR("r")).get());
  SetProperty(rule.get(), OLESTR("Protocol"), Variant::Int32(6).get());
  CallMethod(rules.get(), OLESTR("Add"), {rule.get()});
  const Variant early = CallMethod(rules.get(), OLESTR("Item"), {Variant::Text(OLESTR("r")).get()});
  const Variant late = CallMethod(rules.get(), OLESTR("Item"), {Variant::Text(OLESTR("r")).get()});
  SetProperty(late.get(), OLESTR("Protocol"), Variant::Int32(1).get());

  EXPECT_EQ(Write(early, OLESTR("LocalPorts"), Variant::Text(OLESTR("80")).get()).scode, E_INVALIDARG);
  const std::vector<RuleValues> stored = RuleStore(StorePath()).Rules();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Number(RuleNumber::Protocol), 1);
  EXPECT_EQ(stored[0].Text(RuleText::LocalPorts), OleString(OLESTR("*")));
  // What it holds is what it read: the write that failed changed nothing of it.
  EXPECT_EQ(GetProperty(early.get(), OLESTR("Protocol")).get().lVal, 6);
}

// The stand-in's choice where the firewall documents none: the rule is no
// longer there to change, which reads as a file the system cannot find. No
// other rule is written, and no store is made where there is none.
TEST_F(StoredRuleWriteTest, RuleRemovedMeanwhile_IsNotFoundAndNothingIsWritten) {
  const Variant rules = NewRules();
  AddNamedRule(rules, OLESTR("gone"));
  AddNamedRule(rules, OLESTR("stays"));
  const Variant rule = CallMethod(rules.get(), OLESTR("Item"), {Variant::Text(OLESTR("gone")).get()});
  CallMethod(rules.get(), OLESTR("Remove"), {Variant::Text(OLESTR("gone")).get()});
  const std::string original = FileBytes(StorePath());

  const RawCall call = Write(rule, OLESTR("Name"), Variant::Text(OLESTR("back")).get());
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(call.scode, FileNotFound);
  EXPECT_EQ(ToUtf8(call.description),
            "The firewall rule store \"" + StorePath() + "\" no longer holds this rule: it was removed.");
  EXPECT_EQ(TextOf(rule, OLESTR("Name")), OLESTR("gone"));
  EXPECT_EQ(FileBytes(StorePath()), original);

  std::filesystem::remove(StorePath());
  EXPECT_EQ(Write(rule, OLESTR("Name"), Variant::Text(OLESTR("back")).get()).scode, FileNotFound);
  EXPECT_FALSE(FileExists(StorePath()));
}

// A store damaged after the rule was read refuses the write, as it refuses
// every change, and stays as it was.
TEST_F(StoredRuleWriteTest, DamagedStore_RefusesTheWrite) {
  ASSERT_NO_FATAL_FAILURE(MakeStoreDamagedHalfWay(StorePath()));
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  Variant rule;
  ASSERT_TRUE(NextElement(*enumerator.get(), rule));
  const std::string damaged = FileBytes(StorePath());

  const RawCall call = Write(rule, OLESTR("Name"), Variant::Text(TemporaryName).get());
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(call.scode, FileCorrupt);
  EXPECT_THAT(ToUtf8(call.description), ::testing::HasSubstr(StorePath()));
  EXPECT_EQ(FileBytes(StorePath()), damaged);
}

}  // namespace
