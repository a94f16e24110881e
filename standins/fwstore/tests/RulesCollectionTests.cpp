// The rules collection over the store: adding, finding, removing and the
// order of enumeration, and how the store file comes into being.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RawDispatch.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
#include "fwstore/testing/TemporaryStore.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"
#include "ole/Errors.h"

namespace {

using ::testing::ElementsAre;
using RulesCollectionTest = StoreFixture;

std::int32_t CountOf(const Variant& rules) {
  return GetProperty(rules.get(), OLESTR("Count")).get().lVal;
}

// The tests use Grouping as a tag that tells apart rules of the same name.
OleString GroupingOf(const Variant& rule) {
  return VariantToText(GetProperty(rule.get(), OLESTR("Grouping")).get());
}

// Counting, enumerating, reading the profile types and even Remove must work without a store and
// must not create one. Not even its folder may appear.
TEST_F(RulesCollectionTest, MissingStore_ReadsAsEmptyAndIsNotCreated) {
  const Variant rules = NewRules();
  EXPECT_EQ(CountOf(rules), 0);
  EXPECT_TRUE(EnumeratedNames().empty());
  // With no store to ask, the policy answers 2.
  EXPECT_EQ(GetProperty(NewPolicy().get(), OLESTR("CurrentProfileTypes")).get().lVal, 2);
  CallMethod(rules.get(), OLESTR("Remove"), {Variant::Text(OLESTR("anything")).get()});
  EXPECT_FALSE(FileExists(Folder()));
}

// Names need not be unique and are not sorted: the second "alpha" is a rule of its own and stays
// last, where it was added.
TEST_F(RulesCollectionTest, Enumeration_FollowsTheOrderAdded) {
  const Variant rules = NewRules();
  for (const OLECHAR* name : {OLESTR("zulu"), OLESTR("alpha"), OLESTR("mike"), OLESTR("alpha")}) AddNamedRule(rules, name);
  EXPECT_EQ(CountOf(rules), 4);
  EXPECT_THAT(EnumeratedNames(), ElementsAre(OLESTR("zulu"), OLESTR("alpha"), OLESTR("mike"), OLESTR("alpha")));
}

// Names match by exact case and one call removes one rule. Of twin/first, other, twin/second and
// Twin/case, only twin/first goes; Item then finds the one tagged "second".
TEST_F(RulesCollectionTest, Remove_TakesTheOldestOfThatNameOnly) {
  const Variant rules = NewRules();
  AddNamedRule(rules, OLESTR("twin"), OLESTR("first"));
  AddNamedRule(rules, OLESTR("other"));
  AddNamedRule(rules, OLESTR("twin"), OLESTR("second"));
  AddNamedRule(rules, OLESTR("Twin"), OLESTR("case"));
  CallMethod(rules.get(), OLESTR("Remove"), {Variant::Text(OLESTR("twin")).get()});
  EXPECT_THAT(EnumeratedNames(), ElementsAre(OLESTR("other"), OLESTR("twin"), OLESTR("Twin")));
  EXPECT_EQ(GroupingOf(CallMethod(rules.get(), OLESTR("Item"), {Variant::Text(OLESTR("twin")).get()})), OLESTR("second"));
  // Removing an unknown name is not an error. CallMethod would throw if it were, and the count
  // stays at 3.
  CallMethod(rules.get(), OLESTR("Remove"), {Variant::Text(OLESTR("not there")).get()});
  EXPECT_EQ(CountOf(rules), 3);
}

// Item and Remove choose alike, the oldest rule of the name, but Item reports a missing name as an
// error where Remove stays silent.
TEST_F(RulesCollectionTest, Item_FindsTheOldestAndReportsAMissingName) {
  const Variant rules = NewRules();
  AddNamedRule(rules, OLESTR("twin"), OLESTR("first"));
  AddNamedRule(rules, OLESTR("twin"), OLESTR("second"));
  EXPECT_EQ(GroupingOf(CallMethod(rules.get(), OLESTR("Item"), {Variant::Text(OLESTR("twin")).get()})), OLESTR("first"));
  try {
    CallMethod(rules.get(), OLESTR("Item"), {Variant::Text(OLESTR("missing")).get()});
    FAIL() << "no error for a missing rule";
  } catch (const EOleException& error) {
    // HRESULT is signed, so the cast lets it be compared with the unsigned literal.
    EXPECT_EQ(static_cast<std::uint32_t>(error.ErrorCode()), 0x80070002u);
  }
}

// Once added, the object stands for the stored rule, as one taken from the
// store does: a write changes that rule, and adding it again is refused as
// the firewall refuses an object already in the collection.
TEST_F(RulesCollectionTest, AddedRule_StandsForTheStoredRuleAndIsNotAddedTwice) {
  const Variant rules = NewRules();
  const Variant rule = NewRule();
  SetProperty(rule.get(), OLESTR("Name"), Variant::Text(OLESTR("one")).get());
  CallMethod(rules.get(), OLESTR("Add"), {rule.get()});
  // No second Add is needed: the write goes through to the stored rule, and the enumeration shows
  // "two" in place of "one".
  SetProperty(rule.get(), OLESTR("Name"), Variant::Text(OLESTR("two")).get());
  EXPECT_THAT(EnumeratedNames(), ElementsAre(OLESTR("two")));

  const RawCall again = InvokeByName(*rules.get().pdispVal, OLESTR("Add"), DISPATCH_METHOD, {rule.get()});
  EXPECT_EQ(again.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(static_cast<std::uint32_t>(again.scode), 0x8000FFFFu);
  EXPECT_EQ(ToUtf8(again.description), "Catastrophic failure");
  // An object obtained from Item is bound to its stored rule in the same way, so Add refuses it as
  // well and the count stays at 1.
  const Variant item = CallMethod(rules.get(), OLESTR("Item"), {Variant::Text(OLESTR("two")).get()});
  EXPECT_EQ(static_cast<std::uint32_t>(
                InvokeByName(*rules.get().pdispVal, OLESTR("Add"), DISPATCH_METHOD, {item.get()}).scode),
            0x8000FFFFu);
  EXPECT_EQ(CountOf(rules), 1);
}

// The firewall requires a name of every rule: the store is not even made.
TEST_F(RulesCollectionTest, Add_RefusesARuleWithoutAName) {
  const Variant rules = NewRules();
  const Variant rule = NewRule();
  SetProperty(rule.get(), OLESTR("Grouping"), Variant::Text(OLESTR("no name")).get());
  const RawCall call = InvokeByName(*rules.get().pdispVal, OLESTR("Add"), DISPATCH_METHOD, {rule.get()});
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(call.scode, E_INVALIDARG);
  EXPECT_EQ(ToUtf8(call.description), "The parameter is incorrect. A rule in the store needs a Name.");
  EXPECT_FALSE(FileExists(StorePath()));
  // A refusal does not bind or spoil the object: once it has a name, the same rule can be added.
  SetProperty(rule.get(), OLESTR("Name"), Variant::Text(OLESTR("named")).get());
  CallMethod(rules.get(), OLESTR("Add"), {rule.get()});
  EXPECT_THAT(EnumeratedNames(), ElementsAre(OLESTR("named")));
}

// A stranger's object must not become a rule.
class ForeignObject final : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  // The object lives on the test's stack, so reaching zero must not delete it; the count is kept
  // only to be checked.
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  // Starts at 1 for the test's own hold on the object.
  ULONG references = 1;
};

// Covers both an object of another class and a VT_DISPATCH argument whose pointer is null. Each
// gets the plain E_INVALIDARG text without a detail sentence, and no store file is made.
TEST_F(RulesCollectionTest, Add_RefusesAForeignObject) {
  const Variant rules = NewRules();
  ForeignObject stranger;
  VARIANT asArgument{};
  asArgument.vt = VT_DISPATCH;
  asArgument.pdispVal = &stranger;
  VARIANT nothing{};
  nothing.vt = VT_DISPATCH;
  for (const VARIANT& argument : {asArgument, nothing}) {
    const RawCall call = InvokeByName(*rules.get().pdispVal, OLESTR("Add"), DISPATCH_METHOD, {argument});
    EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(call.scode, E_INVALIDARG);
    EXPECT_EQ(ToUtf8(call.description), "The parameter is incorrect.");
  }
  // Back at the starting count: whatever references the refused call took, it also released.
  EXPECT_EQ(stranger.references, 1u);
  EXPECT_EQ(CountOf(rules), 0);
  EXPECT_FALSE(FileExists(StorePath()));
}

// Add must follow a reference to a VARIANT to reach the rule object, and Remove a reference to a
// BSTR to reach the name.
TEST_F(RulesCollectionTest, AddAndRemove_TakeTheirArgumentsByReference) {
  const Variant rules = NewRules();
  Variant rule = NewRule();
  SetProperty(rule.get(), OLESTR("Name"), Variant::Text(OLESTR("by reference")).get());
  CallMethod(rules.get(), OLESTR("Add"), {VariantByRef(&rule.get())});
  EXPECT_EQ(CountOf(rules), 1);
  Bstr name = Bstr::Copy(OLESTR("by reference"));
  CallMethod(rules.get(), OLESTR("Remove"), {TextByRef(&name.get())});
  EXPECT_EQ(CountOf(rules), 0);
}

// Writes the value directly with RuleStore and reads it through a new policy each time, so the
// second read must see 1 and not a remembered 5.
TEST_F(RulesCollectionTest, CurrentProfileTypes_ComesFromTheStore) {
  RuleStore(StorePath()).SetCurrentProfileTypes(5);
  const Variant profiles = GetProperty(NewPolicy().get(), OLESTR("CurrentProfileTypes"));
  ASSERT_EQ(profiles.Type(), VT_I4);
  EXPECT_EQ(profiles.get().lVal, 5);
  RuleStore(StorePath()).SetCurrentProfileTypes(1);
  EXPECT_EQ(GetProperty(NewPolicy().get(), OLESTR("CurrentProfileTypes")).get().lVal, 1);
}

// The collection made first keeps its store after the setting changes. The rule added through it
// lands in StorePath(), while a collection made afterwards opens elsewhere.db and finds nothing.
TEST_F(RulesCollectionTest, Policy_UsesTheStoreNamedWhenItWasMade) {
  const Variant rules = NewRules();
  const StorePathSetting elsewhere(Folder() + "/elsewhere.db");
  AddNamedRule(rules, OLESTR("here"));
  EXPECT_EQ(RuleStore(StorePath()).Count(), 1);
  EXPECT_EQ(CountOf(NewRules()), 0);
}

TEST_F(RulesCollectionTest, StoreLockedTooLong_IsReportedAsInUse) {
  const Variant rules = NewRules();
  // Adding a rule first brings the store file into being, so that there is a store to lock.
  AddNamedRule(rules, OLESTR("existing"));
  const HeldStoreLock lock(StorePath());
  const Variant rule = NewRule();
  SetProperty(rule.get(), OLESTR("Name"), Variant::Text(OLESTR("waiting")).get());
  // The lock is held until the test ends, so waiting cannot help and Add has to give up. The error
  // names the store's path, which tells the user which file is busy.
  const RawCall call = InvokeByName(*rules.get().pdispVal, OLESTR("Add"), DISPATCH_METHOD, {rule.get()});
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(static_cast<std::uint32_t>(call.scode), 0x80070020u);
  EXPECT_EQ(ToUtf8(call.description),
            "The firewall rule store \"" + StorePath() + "\" is in use by another process.");
}

}  // namespace
