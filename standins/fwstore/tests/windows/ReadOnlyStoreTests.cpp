// A store file with the read-only attribute refuses every change, to
// everyone, as any read-only file does on Windows, and can still be read.
// Wine running as root would write such a file all the same: the store
// checks the attribute itself.
#include <gtest/gtest.h>

#include "RawDispatch.h"
#include "StoreFixture.h"
#include "fwstore/EFirewallFailure.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"

namespace {

// Every test begins with a store that holds one rule, "existing", and has the read-only attribute
// set; original_ keeps its bytes so that a test can show nothing was written.
class ReadOnlyStoreTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // The rule goes in while the file is still writable; once the attribute is set, this Add would
    // be refused too.
    AddNamedRule(NewRules(), OLESTR("existing"));
    ASSERT_TRUE(SetFileAttributesW(FromUtf8(StorePath()).c_str(), FILE_ATTRIBUTE_READONLY));
    original_ = FileBytes(StorePath());
    ASSERT_FALSE(original_.empty());
  }
  void TearDown() override {
    // Windows does not delete a read-only file, so the attribute is cleared before the base
    // teardown runs.
    SetFileAttributesW(FromUtf8(StorePath()).c_str(), FILE_ATTRIBUTE_NORMAL);
    StoreFixture::TearDown();
  }
  // A failure inside an automation object comes back as DISP_E_EXCEPTION, with the real cause in
  // the exception's scode and text, so all three are compared.
  static void ExpectDenied(const RawCall& call, const char* operation) {
    EXPECT_EQ(call.hr, DISP_E_EXCEPTION) << operation;
    EXPECT_EQ(call.scode, E_ACCESSDENIED) << operation;
    EXPECT_EQ(ToUtf8(call.description), "Access is denied.") << operation;
  }

  std::string original_;
};

TEST_F(ReadOnlyStoreTest, EveryChange_IsDeniedAndTheFileStaysAsItWas) {
  const Variant rules = NewRules();
  IDispatch& collection = *rules.get().pdispVal;
  const Variant rule = NewRule();
  SetProperty(rule.get(), OLESTR("Name"), Variant::Text(OLESTR("intruder")).get());
  ExpectDenied(InvokeByName(collection, OLESTR("Add"), DISPATCH_METHOD, {rule.get()}), "Add");
  const Variant existing = Variant::Text(OLESTR("existing"));
  ExpectDenied(InvokeByName(collection, OLESTR("Remove"), DISPATCH_METHOD, {existing.get()}), "Remove");
  // Item only reads and so must succeed; the rule it returns then takes a write that does not pass
  // through the collection.
  const RawCall item = InvokeByName(collection, OLESTR("Item"), DISPATCH_METHOD, {existing.get()});
  ASSERT_EQ(item.hr, S_OK);
  const Variant renamed = Variant::Text(OLESTR("renamed"));
  ExpectDenied(InvokeByName(*item.result.get().pdispVal, OLESTR("Name"), DISPATCH_PROPERTYPUT, {renamed.get()}),
               "a write to a stored rule");
  // Called directly, RuleStore reports the refusal as a C++ exception, not through IDispatch.
  try {
    RuleStore(StorePath()).SetCurrentProfileTypes(4);
    ADD_FAILURE() << "the profiles of a read-only store were changed";
  } catch (const EFirewallFailure& failure) {
    EXPECT_EQ(failure.Code(), E_ACCESSDENIED);
  }
  EXPECT_EQ(FileBytes(StorePath()), original_);
  EXPECT_FALSE(FileExists(StorePath() + "-journal"));
}

TEST_F(ReadOnlyStoreTest, Reading_GoesOnAsBefore) {
  const Variant rules = NewRules();
  EXPECT_EQ(GetProperty(rules.get(), OLESTR("Count")).get().lVal, 1);
  EXPECT_EQ(EnumeratedNames(), std::vector<OleString>{OLESTR("existing")});
  EXPECT_EQ(GetProperty(NewPolicy().get(), OLESTR("CurrentProfileTypes")).get().lVal, 2);
  EXPECT_EQ(FileBytes(StorePath()), original_);
}

}  // namespace
