// The rules collection over the store: adding, finding, removing and the
// order of enumeration, and how the store file comes into being.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ios>

#include <sys/stat.h>

#include "RawDispatch.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"
#include "ole/Errors.h"

namespace {

using ::testing::ElementsAre;
using RulesCollectionTest = StoreFixture;

std::int32_t CountOf(const Variant& rules) {
  return GetProperty(rules.get(), u"Count").get().lVal;
}

OleString GroupingOf(const Variant& rule) {
  return VariantToText(GetProperty(rule.get(), u"Grouping").get());
}

TEST_F(RulesCollectionTest, MissingStore_ReadsAsEmptyAndIsNotCreated) {
  const Variant rules = NewRules();
  EXPECT_EQ(CountOf(rules), 0);
  EXPECT_TRUE(EnumeratedNames().empty());
  EXPECT_EQ(GetProperty(NewPolicy().get(), u"CurrentProfileTypes").get().lVal, 2);
  CallMethod(rules.get(), u"Remove", {Variant::Text(u"anything").get()});
  EXPECT_FALSE(FileExists(Folder()));
}

TEST_F(RulesCollectionTest, FirstChange_CreatesFolderAndFileWithTheirModes) {
  struct Case {
    mode_t mask;
    unsigned folderMode;
    unsigned fileMode;
  };
  for (const Case c : {Case{022, 0755, 0644}, Case{077, 0700, 0600}}) {
    std::filesystem::remove_all(Folder());
    const mode_t previous = ::umask(c.mask);
    AddNamedRule(NewRules(), u"first");
    ::umask(previous);
    EXPECT_EQ(FileMode(Folder()), c.folderMode) << std::oct << c.mask;
    EXPECT_EQ(FileMode(StorePath()), c.fileMode) << std::oct << c.mask;
    EXPECT_FALSE(FileExists(StorePath() + "-journal"));
  }
}

TEST_F(RulesCollectionTest, Enumeration_FollowsTheOrderAdded) {
  const Variant rules = NewRules();
  for (const char16_t* name : {u"zulu", u"alpha", u"mike", u"alpha"}) AddNamedRule(rules, name);
  EXPECT_EQ(CountOf(rules), 4);
  EXPECT_THAT(EnumeratedNames(), ElementsAre(u"zulu", u"alpha", u"mike", u"alpha"));
}

TEST_F(RulesCollectionTest, Remove_TakesTheOldestOfThatNameOnly) {
  const Variant rules = NewRules();
  AddNamedRule(rules, u"twin", u"first");
  AddNamedRule(rules, u"other");
  AddNamedRule(rules, u"twin", u"second");
  AddNamedRule(rules, u"Twin", u"case");
  CallMethod(rules.get(), u"Remove", {Variant::Text(u"twin").get()});
  EXPECT_THAT(EnumeratedNames(), ElementsAre(u"other", u"twin", u"Twin"));
  EXPECT_EQ(GroupingOf(CallMethod(rules.get(), u"Item", {Variant::Text(u"twin").get()})), u"second");
  CallMethod(rules.get(), u"Remove", {Variant::Text(u"not there").get()});
  EXPECT_EQ(CountOf(rules), 3);
}

TEST_F(RulesCollectionTest, Item_FindsTheOldestAndReportsAMissingName) {
  const Variant rules = NewRules();
  AddNamedRule(rules, u"twin", u"first");
  AddNamedRule(rules, u"twin", u"second");
  EXPECT_EQ(GroupingOf(CallMethod(rules.get(), u"Item", {Variant::Text(u"twin").get()})), u"first");
  try {
    CallMethod(rules.get(), u"Item", {Variant::Text(u"missing").get()});
    FAIL() << "no error for a missing rule";
  } catch (const EOleException& error) {
    EXPECT_EQ(static_cast<std::uint32_t>(error.ErrorCode()), 0x80070002u);
  }
}

TEST_F(RulesCollectionTest, Add_StoresTheValuesOfThatMoment) {
  const Variant rules = NewRules();
  const Variant rule = NewRule();
  SetProperty(rule.get(), u"Name", Variant::Text(u"one").get());
  CallMethod(rules.get(), u"Add", {rule.get()});
  SetProperty(rule.get(), u"Name", Variant::Text(u"two").get());
  CallMethod(rules.get(), u"Add", {rule.get()});
  EXPECT_THAT(EnumeratedNames(), ElementsAre(u"one", u"two"));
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
  ULONG references = 1;
};

TEST_F(RulesCollectionTest, Add_RefusesAForeignObject) {
  const Variant rules = NewRules();
  ForeignObject stranger;
  VARIANT asArgument{};
  asArgument.vt = VT_DISPATCH;
  asArgument.pdispVal = &stranger;
  VARIANT nothing{};
  nothing.vt = VT_DISPATCH;
  for (const VARIANT& argument : {asArgument, nothing}) {
    const RawCall call = InvokeByName(*rules.get().pdispVal, u"Add", DISPATCH_METHOD, {argument});
    EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(call.scode, E_INVALIDARG);
    EXPECT_EQ(ToUtf8(call.description), "The parameter is incorrect.");
  }
  EXPECT_EQ(stranger.references, 1u);
  EXPECT_EQ(CountOf(rules), 0);
  EXPECT_FALSE(FileExists(StorePath()));
}

TEST_F(RulesCollectionTest, AddAndRemove_TakeTheirArgumentsByReference) {
  const Variant rules = NewRules();
  Variant rule = NewRule();
  SetProperty(rule.get(), u"Name", Variant::Text(u"by reference").get());
  CallMethod(rules.get(), u"Add", {VariantByRef(&rule.get())});
  EXPECT_EQ(CountOf(rules), 1);
  Bstr name(OleStringView(u"by reference"));
  CallMethod(rules.get(), u"Remove", {TextByRef(&name.get())});
  EXPECT_EQ(CountOf(rules), 0);
}

TEST_F(RulesCollectionTest, CurrentProfileTypes_ComesFromTheStore) {
  RuleStore(StorePath()).SetCurrentProfileTypes(5);
  const Variant profiles = GetProperty(NewPolicy().get(), u"CurrentProfileTypes");
  ASSERT_EQ(profiles.Type(), VT_I4);
  EXPECT_EQ(profiles.get().lVal, 5);
  RuleStore(StorePath()).SetCurrentProfileTypes(1);
  EXPECT_EQ(GetProperty(NewPolicy().get(), u"CurrentProfileTypes").get().lVal, 1);
}

TEST_F(RulesCollectionTest, Policy_UsesTheStoreNamedWhenItWasMade) {
  const Variant rules = NewRules();
  ::setenv("FWSTORE_PATH", (Folder() + "/elsewhere.db").c_str(), 1);
  AddNamedRule(rules, u"here");
  EXPECT_EQ(RuleStore(StorePath()).Count(), 1);
  EXPECT_EQ(CountOf(NewRules()), 0);
}

TEST_F(RulesCollectionTest, StoreLockedTooLong_IsReportedAsInUse) {
  const Variant rules = NewRules();
  AddNamedRule(rules, u"existing");
  const HeldStoreLock lock(StorePath());
  const Variant rule = NewRule();
  const RawCall call = InvokeByName(*rules.get().pdispVal, u"Add", DISPATCH_METHOD, {rule.get()});
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(static_cast<std::uint32_t>(call.scode), 0x80070020u);
  EXPECT_EQ(ToUtf8(call.description),
            "The firewall rule store \"" + StorePath() + "\" is in use by another process.");
}

}  // namespace
