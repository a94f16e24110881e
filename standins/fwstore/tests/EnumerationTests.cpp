// The enumerator walks one open file a block at a time: what a rule handed
// out reads (its whole row, as it was read), what changes made meanwhile do
// to the walk and to its rules, and where a store failing part of the way
// through is reported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "RawDispatch.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
#include "fwstore/RuleStore.h"
#include "fwstore/RuleWalk.h"
#include "fwstore/testing/RuleRows.h"
#include "ole/Automation.h"

namespace {

using ::testing::ElementsAre;
using EnumerationTest = StoreFixture;

constexpr HRESULT FileCorrupt = static_cast<HRESULT>(0x80070570);

OleString TextOf(const Variant& rule, const OleString& property) {
  return VariantToText(GetProperty(rule.get(), property).get());
}

// A rule whose every kind of value tells it apart: name, group, description
// and protocol.
void AddDistinctRule(const Variant& rules, const OleString& name, std::int32_t protocol) {
  const Variant rule = CreateOleObject(OLESTR("HNetCfg.FWRule"));
  SetProperty(rule.get(), OLESTR("Name"), Variant::Text(name).get());
  SetProperty(rule.get(), OLESTR("Grouping"), Variant::Text(OLESTR("group of ") + name).get());
  SetProperty(rule.get(), OLESTR("Description"), Variant::Text(OLESTR("about ") + name).get());
  SetProperty(rule.get(), OLESTR("Protocol"), Variant::Int32(protocol).get());
  CallMethod(rules.get(), OLESTR("Add"), {rule.get()});
}

void ExpectRule(const Variant& rule, const OleString& name, std::int32_t protocol) {
  EXPECT_EQ(TextOf(rule, OLESTR("Name")), name);
  EXPECT_EQ(TextOf(rule, OLESTR("Grouping")), OLESTR("group of ") + name);
  EXPECT_EQ(TextOf(rule, OLESTR("Description")), OLESTR("about ") + name);
  EXPECT_EQ(GetProperty(rule.get(), OLESTR("Protocol")).get().lVal, protocol) << ToUtf8(name);
}

Variant NextRule(IEnumVARIANT& enumerator) {
  Variant rule;
  EXPECT_TRUE(NextElement(enumerator, rule));
  return rule;
}

std::vector<OleString> RestOfNames(IEnumVARIANT& enumerator) {
  std::vector<OleString> names;
  Variant rule;
  while (NextElement(enumerator, rule)) names.push_back(TextOf(rule, OLESTR("Name")));
  return names;
}

class WithThreeRules : public EnumerationTest {
 protected:
  void SetUp() override {
    EnumerationTest::SetUp();
    const Variant rules = NewRules();
    AddDistinctRule(rules, OLESTR("a"), 6);
    AddDistinctRule(rules, OLESTR("b"), 17);
    AddDistinctRule(rules, OLESTR("c"), 1);
  }
};

TEST_F(WithThreeRules, HeldRules_KeepTheirValuesAfterTheWalkMovesOnAndEnds) {
  std::vector<Variant> held;
  {
    const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
    Variant rule;
    while (NextElement(*enumerator.get(), rule)) held.push_back(std::move(rule));
  }
  ASSERT_EQ(held.size(), 3u);
  ExpectRule(held[0], OLESTR("a"), 6);
  ExpectRule(held[1], OLESTR("b"), 17);
  ExpectRule(held[2], OLESTR("c"), 1);
}

TEST_F(WithThreeRules, ValuesBeyondTheKeys_ReadPartWayThroughTheWalk) {
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  EXPECT_EQ(TextOf(NextRule(*enumerator.get()), OLESTR("Grouping")), OLESTR("group of a"));
  const Variant second = NextRule(*enumerator.get());
  EXPECT_EQ(GetProperty(second.get(), OLESTR("Protocol")).get().lVal, 17);
  EXPECT_EQ(TextOf(second, OLESTR("Description")), OLESTR("about b"));
  ExpectRule(NextRule(*enumerator.get()), OLESTR("c"), 1);
  ExpectRule(second, OLESTR("b"), 17);
}

// A write to a rule from the walk changes the stored rule at once; the walk
// goes on as it began, and a rule another walk handed out keeps what it read.
TEST_F(WithThreeRules, WritingAnEnumeratedRule_ChangesTheStoredRuleAndNoOtherObject) {
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  const ComPtr<IEnumVARIANT> other = GetEnumerator(NewRules().get());
  const Variant held = NextRule(*other.get());
  {
    const Variant first = NextRule(*enumerator.get());
    SetProperty(first.get(), OLESTR("Grouping"), Variant::Text(OLESTR("other")).get());
    SetProperty(first.get(), OLESTR("Protocol"), Variant::Int32(17).get());
    EXPECT_EQ(TextOf(first, OLESTR("Grouping")), OLESTR("other"));
    EXPECT_EQ(GetProperty(first.get(), OLESTR("Protocol")).get().lVal, 17);
    EXPECT_EQ(TextOf(first, OLESTR("Name")), OLESTR("a"));
    EXPECT_EQ(TextOf(first, OLESTR("Description")), OLESTR("about a"));
    ExpectRule(NextRule(*enumerator.get()), OLESTR("b"), 17);
  }
  ExpectRule(NextRule(*enumerator.get()), OLESTR("c"), 1);
  ExpectRule(held, OLESTR("a"), 6);
  ExpectRule(NextRule(*other.get()), OLESTR("b"), 17);

  const ComPtr<IEnumVARIANT> again = GetEnumerator(NewRules().get());
  const Variant changed = NextRule(*again.get());
  EXPECT_EQ(TextOf(changed, OLESTR("Name")), OLESTR("a"));
  EXPECT_EQ(TextOf(changed, OLESTR("Grouping")), OLESTR("other"));
  EXPECT_EQ(TextOf(changed, OLESTR("Description")), OLESTR("about a"));
  EXPECT_EQ(GetProperty(changed.get(), OLESTR("Protocol")).get().lVal, 17);
  ExpectRule(NextRule(*again.get()), OLESTR("b"), 17);
  ExpectRule(NextRule(*again.get()), OLESTR("c"), 1);
}

// A rule handed out is in the store already: adding it again, untouched or
// written, is refused and makes no second row.
TEST_F(WithThreeRules, EnumeratedRuleAddedAgain_IsRefusedAsAlreadyInTheCollection) {
  {
    const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
    const Variant first = NextRule(*enumerator.get());
    const Variant second = NextRule(*enumerator.get());
    SetProperty(second.get(), OLESTR("Name"), Variant::Text(OLESTR("b2")).get());
    const Variant rules = NewRules();
    for (const Variant* rule : {&first, &second}) {
      const RawCall call = InvokeByName(*rules.get().pdispVal, OLESTR("Add"), DISPATCH_METHOD, {rule->get()});
      EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
      EXPECT_EQ(static_cast<std::uint32_t>(call.scode), 0x8000FFFFu);
    }
  }
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  EXPECT_THAT(RestOfNames(*enumerator.get()), ElementsAre(OLESTR("a"), OLESTR("b2"), OLESTR("c")));
}

struct ChangeCase {
  const char* what;
  std::function<void(const Variant& rules)> change;
  std::vector<OleString> after;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
  *out << c.what;
}

class ChangeWhileWalkingTest : public WithThreeRules, public ::testing::WithParamInterface<ChangeCase> {};

// A change made while walks are in progress goes ahead at once (waiting for
// them would end as "in use"); a store smaller than a block was read whole
// when the walk began, so it does not show in them.
TEST_P(ChangeWhileWalkingTest, GoesAheadAndLeavesTheWalksAsTheyBegan) {
  const Variant rules = NewRules();
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(rules.get());
  const ComPtr<IEnumVARIANT> second = GetEnumerator(rules.get());
  const Variant first = NextRule(*enumerator.get());
  EXPECT_NO_THROW(GetParam().change(rules));
  ExpectRule(first, OLESTR("a"), 6);
  EXPECT_THAT(RestOfNames(*enumerator.get()), ElementsAre(OLESTR("b"), OLESTR("c")));
  EXPECT_THAT(RestOfNames(*second.get()), ElementsAre(OLESTR("a"), OLESTR("b"), OLESTR("c")));
  EXPECT_EQ(EnumeratedNames(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeWhileWalkingTest,
    ::testing::Values(
        ChangeCase{"add", [](const Variant& rules) { AddDistinctRule(rules, OLESTR("d"), 6); }, {OLESTR("a"), OLESTR("b"), OLESTR("c"), OLESTR("d")}},
        ChangeCase{"remove",
                   [](const Variant& rules) { CallMethod(rules.get(), OLESTR("Remove"), {Variant::Text(OLESTR("b")).get()}); },
                   {OLESTR("a"), OLESTR("c")}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(WithThreeRules, Reset_StartsAgainOnTheStoreAsItIsThen) {
  const Variant rules = NewRules();
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(rules.get());
  NextRule(*enumerator.get());
  AddDistinctRule(rules, OLESTR("d"), 6);
  EXPECT_THAT(RestOfNames(*enumerator.get()), ElementsAre(OLESTR("b"), OLESTR("c")));
  ASSERT_EQ(enumerator->Reset(), S_OK);
  EXPECT_THAT(RestOfNames(*enumerator.get()), ElementsAre(OLESTR("a"), OLESTR("b"), OLESTR("c"), OLESTR("d")));
}

// A rule holds the row it was read with: removed from the store afterwards,
// it still answers every property from that row.
TEST_F(WithThreeRules, RuleRemovedAfterItWasHandedOut_StillAnswersFromItsRow) {
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  const Variant first = NextRule(*enumerator.get());
  RuleStore(StorePath()).Remove(OLESTR("a"));
  RunSql(StorePath(), "UPDATE rules SET description = 'changed by another program'");

  ExpectRule(first, OLESTR("a"), 6);
  ExpectRule(NextRule(*enumerator.get()), OLESTR("b"), 17);
}

// Rules beyond the first block are read when the walk comes to them: what a
// walk guarantees is that every rule present for the whole walk comes once,
// in the order added; a rule removed before its block was read does not
// come, and one added meanwhile comes after all older ones.
TEST_F(EnumerationTest, ChangesBetweenBlocks_ShowOnlyInBlocksNotYetRead) {
  const int rules = static_cast<int>(RuleWalk::BlockSize) + 10;
  RuleStore(StorePath()).SetCurrentProfileTypes(2);
  RuleRows(rules).Set(RuleText::Name, "'rule ' || i").InsertInto(StorePath());
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  const Variant first = NextRule(*enumerator.get());
  const OleString inFirstBlock = OLESTR("rule 2");
  const OleString inSecondBlock = FromUtf8("rule " + std::to_string(rules - 1));
  for (const OleString& name : {inFirstBlock, inSecondBlock}) RuleStore(StorePath()).Remove(name);
  AddNamedRule(NewRules(), OLESTR("added"));

  std::vector<OleString> names{TextOf(first, OLESTR("Name"))};
  for (const OleString& name : RestOfNames(*enumerator.get())) names.push_back(name);
  std::vector<OleString> expected;
  for (int i = 1; i <= rules; ++i)
    if (i != rules - 1) expected.push_back(FromUtf8("rule " + std::to_string(i)));
  expected.push_back(OLESTR("added"));
  EXPECT_EQ(names, expected);
}

// Steps that end part way into a block and ones that need the next block
// while rules of the last are still waiting, on a walk and on a clone taken
// between them: every rule comes once, whole, in the order added.
TEST_F(EnumerationTest, StepsAcrossBlocks_HandOutEveryRuleOnceInOrder) {
  const ULONG block = static_cast<ULONG>(RuleWalk::BlockSize);
  const int rules = 2 * static_cast<int>(block) + 5;
  RuleStore(StorePath()).SetCurrentProfileTypes(2);
  RuleRows(rules)
      .Set(RuleText::Name, "'rule ' || i")
      .Set(RuleText::Description, "'about rule ' || i")
      .InsertInto(StorePath());
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  const auto take = [](IEnumVARIANT& from, ULONG count, std::vector<OleString>& names) {
    std::vector<VARIANT> got(count);
    ULONG fetched = 0;
    const HRESULT hr = from.Next(count, got.data(), &fetched);
    for (ULONG i = 0; i < fetched; ++i) {
      const OleString name = VariantToText(GetProperty(got[i], OLESTR("Name")).get());
      EXPECT_EQ(VariantToText(GetProperty(got[i], OLESTR("Description")).get()), OLESTR("about ") + name);
      names.push_back(name);
      VariantClear(&got[i]);
    }
    return hr;
  };
  std::vector<OleString> names;
  EXPECT_EQ(take(*enumerator.get(), 3, names), S_OK);
  EXPECT_EQ(take(*enumerator.get(), block, names), S_OK);
  IEnumVARIANT* cloned = nullptr;
  ASSERT_EQ(enumerator->Clone(&cloned), S_OK);
  const ComPtr<IEnumVARIANT> clone(cloned);
  std::vector<OleString> cloneNames = names;
  EXPECT_EQ(enumerator->Skip(block - 1), S_OK);
  names.resize(names.size() + block - 1);
  EXPECT_EQ(take(*enumerator.get(), 10, names), S_FALSE);
  EXPECT_EQ(take(*clone.get(), 2 * block, cloneNames), S_FALSE);

  std::vector<OleString> expected;
  for (int i = 1; i <= rules; ++i) expected.push_back(FromUtf8("rule " + std::to_string(i)));
  EXPECT_EQ(cloneNames, expected);
  ASSERT_EQ(names.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (i < 3 + block || i >= 2 * block + 2) {
      EXPECT_EQ(names[i], expected[i]) << i;
    }
  }
}

// Damage past the first pages stops the read the walk begins with part of the
// way: the rules before it are handed out, then Next reports the damage (and
// keeps reporting it) instead of ending the walk early, and so does a step
// that would pass it.
TEST_F(EnumerationTest, DamagedPagesPartWayThrough_AreReportedByNext) {
  ASSERT_NO_FATAL_FAILURE(MakeStoreDamagedHalfWay(StorePath()));

  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  ASSERT_TRUE(enumerator);
  Variant rule;
  ULONG fetched = 0;
  HRESULT hr = S_OK;
  ULONG delivered = 0;
  while ((hr = enumerator->Next(1, rule.put(), &fetched)) == S_OK) ++delivered;
  EXPECT_GT(delivered, 0u);
  EXPECT_LT(delivered, 3000u);
  EXPECT_EQ(hr, FileCorrupt);
  EXPECT_EQ(enumerator->Next(1, rule.put(), &fetched), FileCorrupt);
  EXPECT_EQ(fetched, 0u);

  ASSERT_EQ(enumerator->Reset(), S_OK);
  ASSERT_EQ(enumerator->Skip(delivered - 1), S_OK);
  VARIANT batch[2];
  fetched = 99;
  EXPECT_EQ(enumerator->Next(2, batch, &fetched), FileCorrupt);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(enumerator->Skip(2), FileCorrupt);
  ASSERT_TRUE(NextElement(*enumerator.get(), rule));
  EXPECT_EQ(TextOf(rule, OLESTR("Name")), OLESTR("rule ") + FromUtf8(std::to_string(delivered)));
}

}  // namespace
