// The enumerator walks the store as Next asks: what a rule handed out keeps
// once the walk moves on, what changes made meanwhile do to the walk, what
// the walk leaves locked, and where a store failing part of the way through
// is reported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "ChildProcess.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using EnumerationTest = StoreFixture;

constexpr HRESULT kFileCorrupt = static_cast<HRESULT>(0x80070570);

OleString TextOf(const Variant& rule, const OleString& property) {
  return VariantToText(GetProperty(rule.get(), property).get());
}

// A rule whose every kind of value tells it apart: name, group (a key the
// walk reads first), description and protocol (read only when asked for).
void AddDistinctRule(const Variant& rules, const OleString& name, std::int32_t protocol) {
  const Variant rule = CreateOleObject(u"HNetCfg.FWRule");
  SetProperty(rule.get(), u"Name", Variant::Text(name).get());
  SetProperty(rule.get(), u"Grouping", Variant::Text(u"group of " + name).get());
  SetProperty(rule.get(), u"Description", Variant::Text(u"about " + name).get());
  SetProperty(rule.get(), u"Protocol", Variant::Int32(protocol).get());
  CallMethod(rules.get(), u"Add", {rule.get()});
}

void ExpectRule(const Variant& rule, const OleString& name, std::int32_t protocol) {
  EXPECT_EQ(TextOf(rule, u"Name"), name);
  EXPECT_EQ(TextOf(rule, u"Grouping"), u"group of " + name);
  EXPECT_EQ(TextOf(rule, u"Description"), u"about " + name);
  EXPECT_EQ(GetProperty(rule.get(), u"Protocol").get().lVal, protocol) << ToUtf8(name);
}

Variant NextRule(IEnumVARIANT& enumerator) {
  Variant rule;
  EXPECT_TRUE(NextElement(enumerator, rule));
  return rule;
}

std::vector<OleString> RestOfNames(IEnumVARIANT& enumerator) {
  std::vector<OleString> names;
  Variant rule;
  while (NextElement(enumerator, rule)) names.push_back(TextOf(rule, u"Name"));
  return names;
}

class WithThreeRules : public EnumerationTest {
 protected:
  void SetUp() override {
    EnumerationTest::SetUp();
    const Variant rules = NewRules();
    AddDistinctRule(rules, u"a", 6);
    AddDistinctRule(rules, u"b", 17);
    AddDistinctRule(rules, u"c", 1);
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
  ExpectRule(held[0], u"a", 6);
  ExpectRule(held[1], u"b", 17);
  ExpectRule(held[2], u"c", 1);
}

TEST_F(WithThreeRules, ValuesBeyondTheKeys_ReadPartWayThroughTheWalk) {
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  EXPECT_EQ(TextOf(NextRule(*enumerator.get()), u"Grouping"), u"group of a");
  const Variant second = NextRule(*enumerator.get());
  EXPECT_EQ(GetProperty(second.get(), u"Protocol").get().lVal, 17);
  EXPECT_EQ(TextOf(second, u"Description"), u"about b");
  ExpectRule(NextRule(*enumerator.get()), u"c", 1);
  ExpectRule(second, u"b", 17);
}

TEST_F(WithThreeRules, WritingAnEnumeratedRule_ChangesThatObjectOnly) {
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  const Variant first = NextRule(*enumerator.get());
  SetProperty(first.get(), u"Name", Variant::Text(u"renamed").get());
  EXPECT_EQ(TextOf(first, u"Name"), u"renamed");
  EXPECT_EQ(TextOf(first, u"Description"), u"about a");
  ExpectRule(NextRule(*enumerator.get()), u"b", 17);
  EXPECT_EQ(TextOf(first, u"Name"), u"renamed");
  EXPECT_THAT(EnumeratedNames(), ElementsAre(u"a", u"b", u"c"));
}

// A rule object nobody holds any more may serve for the next rule; what was
// written to it must not come along.
TEST_F(WithThreeRules, WrittenAndReleasedRule_LeavesNothingInTheNext) {
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  {
    const Variant first = NextRule(*enumerator.get());
    SetProperty(first.get(), u"Name", Variant::Text(u"renamed").get());
    SetProperty(first.get(), u"Protocol", Variant::Int32(1).get());
    SetProperty(first.get(), u"Grouping", Variant::Text(u"other").get());
  }
  ExpectRule(NextRule(*enumerator.get()), u"b", 17);
  ExpectRule(NextRule(*enumerator.get()), u"c", 1);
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

// The thread's own change must neither wait for its walks (which would time
// out as "in use") nor show in them.
TEST_P(ChangeWhileWalkingTest, GoesAheadAndLeavesTheWalksAsTheyBegan) {
  const Variant rules = NewRules();
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(rules.get());
  const ComPtr<IEnumVARIANT> second = GetEnumerator(rules.get());
  const Variant first = NextRule(*enumerator.get());
  EXPECT_NO_THROW(GetParam().change(rules));
  ExpectRule(first, u"a", 6);
  EXPECT_THAT(RestOfNames(*enumerator.get()), ElementsAre(u"b", u"c"));
  EXPECT_THAT(RestOfNames(*second.get()), ElementsAre(u"a", u"b", u"c"));
  EXPECT_EQ(EnumeratedNames(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeWhileWalkingTest,
    ::testing::Values(
        ChangeCase{"add", [](const Variant& rules) { AddDistinctRule(rules, u"d", 6); }, {u"a", u"b", u"c", u"d"}},
        ChangeCase{"remove",
                   [](const Variant& rules) { CallMethod(rules.get(), u"Remove", {Variant::Text(u"b").get()}); },
                   {u"a", u"c"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(WithThreeRules, Reset_StartsAgainOnTheStoreAsItIsThen) {
  const Variant rules = NewRules();
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(rules.get());
  NextRule(*enumerator.get());
  AddDistinctRule(rules, u"d", 6);
  EXPECT_THAT(RestOfNames(*enumerator.get()), ElementsAre(u"b", u"c"));
  ASSERT_EQ(enumerator->Reset(), S_OK);
  EXPECT_THAT(RestOfNames(*enumerator.get()), ElementsAre(u"a", u"b", u"c", u"d"));
}

// Another process's change waits for a walk in progress; one that has ended
// or been released holds nothing.
TEST_F(WithThreeRules, FinishedOrReleasedWalk_LeavesTheStoreFreeForOthers) {
  const ComPtr<IEnumVARIANT> finished = GetEnumerator(NewRules().get());
  EXPECT_EQ(RestOfNames(*finished.get()).size(), 3u);
  const ChildResult whileFinished = RunChild({FWSTORE_EXECUTABLE, "add", "Name=while finished"});
  EXPECT_EQ(whileFinished.exitStatus, 0) << whileFinished.err;

  ComPtr<IEnumVARIANT> released = GetEnumerator(NewRules().get());
  NextRule(*released.get());
  released.reset();
  const ChildResult afterRelease = RunChild({FWSTORE_EXECUTABLE, "add", "Name=after release"});
  EXPECT_EQ(afterRelease.exitStatus, 0) << afterRelease.err;

  EXPECT_THAT(EnumeratedNames(), ElementsAre(u"a", u"b", u"c", u"while finished", u"after release"));
}

// Damage past the first pages is met only when the walk gets there: Next
// reports it (and keeps reporting it) instead of ending the walk early.
TEST_F(EnumerationTest, DamagedPagesPartWayThrough_AreReportedByNext) {
  RuleStore(StorePath()).SetCurrentProfileTypes(2);
  RunSql(StorePath(),
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
         " INSERT INTO rules (name, description, protocol, direction, action, profiles, enabled, edge_traversal)"
         " SELECT 'rule ' || i, printf('%.200c', 'x'), 256, 1, 1, 2147483647, 0, 0 FROM n;");
  std::string bytes = FileBytes(StorePath());
  const std::size_t pages = bytes.size() / 4096;
  ASSERT_GT(pages, 100u);
  const std::size_t from = (pages / 2) * 4096;
  bytes.replace(from, bytes.size() - from, std::string(bytes.size() - from, '\x5A'));
  WriteFileBytes(StorePath(), bytes);

  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  ASSERT_TRUE(enumerator);
  Variant rule;
  ULONG fetched = 0;
  HRESULT hr = S_OK;
  int delivered = 0;
  while ((hr = enumerator->Next(1, rule.put(), &fetched)) == S_OK) ++delivered;
  EXPECT_GT(delivered, 0);
  EXPECT_EQ(hr, kFileCorrupt);
  EXPECT_EQ(enumerator->Next(1, rule.put(), &fetched), kFileCorrupt);
  EXPECT_EQ(fetched, 0u);

  const ChildResult list = RunChild({FWSTORE_EXECUTABLE, "list"});
  EXPECT_EQ(list.exitStatus, 1);
  EXPECT_THAT(list.err, HasSubstr("corrupt"));
  EXPECT_TRUE(list.out.empty());
}

}  // namespace
