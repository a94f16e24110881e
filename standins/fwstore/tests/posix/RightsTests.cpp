// A user who may not change the store is refused as Windows refuses an
// unelevated caller, and the store stays exactly as it was. Root may change
// anything, so these tests run the refused side as `nobody`, from a copy of
// fwstore that `nobody` can reach wherever the build tree lies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include "RawDispatch.h"
#include "InterruptedChange.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
#include "ole/Automation.h"
#include "process/testing/Fwstore.h"
#include "process/testing/Unprivileged.h"

namespace {

using ::testing::HasSubstr;

class RightsTest : public StoreFixture {
 protected:
  void SetUp() override {
    const UnprivilegedUser unprivileged = FindUnprivilegedUser();
    if (!unprivileged.user) GTEST_SKIP() << unprivileged.whyNot;
    nobody_ = *unprivileged.user;
    StoreFixture::SetUp();
    fwstore_ = std::make_unique<ReachableCopy>(std::vector<std::string>{FwstoreProgram()});
  }
  void TearDown() override {
    fwstore_.reset();
    StoreFixture::TearDown();
  }
  // A store owned by root: the folder 0755, the file `fileMode`.
  void MakeRootStore(mode_t fileMode) {
    AddNamedRule(NewRules(), OLESTR("existing"));
    ::chmod(Folder().c_str(), 0755);
    ::chmod(StorePath().c_str(), fileMode);
  }
  ChildResult Fwstore(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{fwstore_->PathOf(FwstoreProgram())};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunChild(argv, fwstore_->OptionsFor(nobody_));
  }
  // The refusal as the objects report it, made in a child of this test
  // program running as nobody.
  std::string RefusalSeenByNobody(const std::function<RawCall(IDispatch& rules)>& change) const;

  // What fwstore says to a user without the rights it needs.
  std::string Denied(const char* toDo) const {
    return "fwstore: The firewall rule store \"" + StorePath() + "\" cannot be " + toDo + ": Access is denied.\n";
  }

  RunAs nobody_{};
  std::unique_ptr<ReachableCopy> fwstore_;
};

std::string RightsTest::RefusalSeenByNobody(const std::function<RawCall(IDispatch& rules)>& change) const {
  const ChildResult child = RunForked(nobody_, [&](int report) {
    const Variant policy = CreateOleObject(OLESTR("HNetCfg.FwPolicy2"));
    const Variant rules = GetProperty(policy.get(), OLESTR("Rules"));
    const RawCall call = change(*rules.get().pdispVal);
    char code[32];
    std::snprintf(code, sizeof code, "%08X %08X ", static_cast<unsigned>(call.hr), static_cast<unsigned>(call.scode));
    WriteAll(report, code + ToUtf8(call.description));
    return 0;
  });
  EXPECT_EQ(child.exitStatus, 0) << child.err;
  return child.out;
}

TEST_F(RightsTest, ChangesByAnUnprivilegedUser_AreDeniedAndChangeNothing) {
  MakeRootStore(0644);
  const std::string original = FileBytes(StorePath());

  const std::string addRefusal = RefusalSeenByNobody([](IDispatch& rules) {
    const Variant rule = CreateOleObject(OLESTR("HNetCfg.FWRule"));
    SetProperty(rule.get(), OLESTR("Name"), Variant::Text(OLESTR("intruder")).get());
    return InvokeByName(rules, OLESTR("Add"), DISPATCH_METHOD, {rule.get()});
  });
  EXPECT_EQ(addRefusal, "80020009 80070005 Access is denied.");
  const std::string removeRefusal = RefusalSeenByNobody([](IDispatch& rules) {
    return InvokeByName(rules, OLESTR("Remove"), DISPATCH_METHOD, {Variant::Text(OLESTR("existing")).get()});
  });
  EXPECT_EQ(removeRefusal, "80020009 80070005 Access is denied.");
  // A rule taken from the store stands for the stored rule: writing it is a
  // change like any other, first the rule from the enumerator, then Item's.
  const std::string renameRefusal = RefusalSeenByNobody([](IDispatch& rules) {
    const Variant collection = Variant::Dispatch(&rules);
    const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(collection.get());
    Variant rule;
    NextElement(*enumerator.get(), rule);
    const Variant name = Variant::Text(OLESTR("renamed"));
    return InvokeByName(*rule.get().pdispVal, OLESTR("Name"), DISPATCH_PROPERTYPUT, {name.get()});
  });
  EXPECT_EQ(renameRefusal, "80020009 80070005 Access is denied.");
  const std::string itemRefusal = RefusalSeenByNobody([](IDispatch& rules) {
    const Variant existing = Variant::Text(OLESTR("existing"));
    const RawCall item = InvokeByName(rules, OLESTR("Item"), DISPATCH_METHOD, {existing.get()});
    const Variant enabled = Variant::Bool(true);
    return InvokeByName(*item.result.get().pdispVal, OLESTR("Enabled"), DISPATCH_PROPERTYPUT, {enabled.get()});
  });
  EXPECT_EQ(itemRefusal, "80020009 80070005 Access is denied.");

  for (const std::vector<std::string>& command : {std::vector<std::string>{"add", "Name=intruder"},
                                                  std::vector<std::string>{"remove", "existing"},
                                                  std::vector<std::string>{"profiles", "7"}}) {
    const ChildResult child = Fwstore(command);
    EXPECT_EQ(child.exitStatus, 1) << command[0];
    EXPECT_EQ(child.err, Denied("changed")) << command[0];
  }
  EXPECT_EQ(FileBytes(StorePath()), original);
  EXPECT_FALSE(FileExists(StorePath() + "-journal"));
}

TEST_F(RightsTest, WritableFileInAProtectedFolder_IsStillDenied) {
  // The journal beside the file needs the folder too.
  MakeRootStore(0666);
  const std::string original = FileBytes(StorePath());
  const ChildResult child = Fwstore({"add", "Name=intruder"});
  EXPECT_EQ(child.exitStatus, 1);
  EXPECT_EQ(child.err, Denied("changed"));
  EXPECT_EQ(FileBytes(StorePath()), original);
}

TEST_F(RightsTest, MissingStoreInAProtectedFolder_IsNotCreated) {
  ::mkdir(Folder().c_str(), 0755);
  const ChildResult add = Fwstore({"add", "Name=intruder"});
  EXPECT_EQ(add.exitStatus, 1);
  EXPECT_EQ(add.err, Denied("changed"));
  EXPECT_FALSE(FileExists(StorePath()));
  const ChildResult list = Fwstore({"list"});
  EXPECT_EQ(list.exitStatus, 0) << list.err;
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 1);
}

TEST_F(RightsTest, WorldReadableStore_CanBeReadByAnyone) {
  MakeRootStore(0644);
  const ChildResult list = Fwstore({"list"});
  EXPECT_EQ(list.exitStatus, 0) << list.err;
  EXPECT_THAT(list.out, HasSubstr("\nexisting\t"));
  const ChildResult profiles = Fwstore({"profiles"});
  EXPECT_EQ(profiles.out, "2\n");
}

TEST_F(RightsTest, UnreadableStore_IsDenied) {
  MakeRootStore(0600);
  const ChildResult list = Fwstore({"list"});
  EXPECT_EQ(list.exitStatus, 1);
  EXPECT_EQ(list.err, Denied("read"));
  EXPECT_TRUE(list.out.empty());
  const std::string countRefusal = RefusalSeenByNobody(
      [](IDispatch& rules) { return InvokeByName(rules, OLESTR("Count"), DISPATCH_PROPERTYGET); });
  EXPECT_EQ(countRefusal, "80020009 80070005 Access is denied.");
  // Not the answer for a name no rule has: the store was not read.
  const std::string itemRefusal = RefusalSeenByNobody([](IDispatch& rules) {
    return InvokeByName(rules, OLESTR("Item"), DISPATCH_METHOD, {Variant::Text(OLESTR("existing")).get()});
  });
  EXPECT_EQ(itemRefusal, "80020009 80070005 Access is denied.");
  const ChildResult remove = Fwstore({"remove", "existing"});
  EXPECT_EQ(remove.exitStatus, 1);
  EXPECT_EQ(remove.err, Denied("changed"));
}

// Not "Access is denied.": no right is missing, the journal mode is foreign.
// And reading creates nothing beside the store.
TEST_F(RightsTest, StoreInWriteAheadLogMode_IsNamedAsSuchToAReader) {
  MakeRootStore(0644);
  RunSql(StorePath(), "PRAGMA journal_mode = WAL;");
  const std::string original = FileBytes(StorePath());
  const ChildResult list = Fwstore({"list"});
  EXPECT_EQ(list.exitStatus, 1);
  EXPECT_EQ(list.err, "fwstore: The firewall rule store \"" + StorePath() +
                          "\" was switched to write-ahead logging, a journal mode this system does not use; it is left "
                          "as it is.\n");
  EXPECT_EQ(FileBytes(StorePath()), original);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(FileExists(StorePath() + suffix)) << suffix;
}

TEST_F(RightsTest, InterruptedChange_IsRecoveredOnlyBySomeoneAllowedToWrite) {
  MakeRootStore(0644);
  LeaveInterruptedChange(StorePath());
  ASSERT_TRUE(FileExists(StorePath() + "-journal"));

  const ChildResult list = Fwstore({"list"});
  EXPECT_EQ(list.exitStatus, 1);
  EXPECT_THAT(list.err, HasSubstr("was left in the middle of a change"));
  EXPECT_TRUE(FileExists(StorePath() + "-journal"));

  EXPECT_THAT(EnumeratedNames(), ::testing::ElementsAre(OLESTR("existing")));
  EXPECT_FALSE(FileExists(StorePath() + "-journal"));
  EXPECT_EQ(QuerySql(StorePath(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Fwstore({"list"}).exitStatus, 0);
}

}  // namespace
