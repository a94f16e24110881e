// A file at the store's place that is not a store we can read: reported
// with its name, and left exactly as it was, byte for byte, with no journal
// beside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "RawDispatch.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
#include "fwstore/EFirewallFailure.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"

namespace {

using ::testing::HasSubstr;

constexpr SCODE kFileCorrupt = static_cast<SCODE>(0x80070570);

struct BadFile {
  const char* what;
  std::function<void(const std::string& path, const std::string& scratch)> make;
};

const BadFile kBadFiles[] = {
    {"text", [](const std::string& path, const std::string&) { WriteFileBytes(path, "these are not rules\n"); }},
    {"short SQLite header",
     [](const std::string& path, const std::string&) { WriteFileBytes(path, std::string("SQLite format 3\0", 16)); }},
    {"another program's database",
     [](const std::string& path, const std::string&) {
       RunSql(path, "CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('x');");
     }},
    {"another program's database with tables named like ours",
     [](const std::string& path, const std::string&) {
       RunSql(path, "CREATE TABLE rules (name TEXT); CREATE TABLE settings (key TEXT, value INTEGER);");
     }},
    {"a store of a newer version",
     [](const std::string& path, const std::string&) {
       RuleStore(path).SetCurrentProfileTypes(4);
       RunSql(path, "PRAGMA user_version = 2;");
     }},
    {"our header without our tables",
     [](const std::string& path, const std::string&) {
       RunSql(path, "PRAGMA application_id = 1366705783; PRAGMA user_version = 1; CREATE TABLE other (x);");
     }},
    {"a store whose pages are damaged",
     [](const std::string& path, const std::string&) {
       RuleStore store(path);
       RuleValues rule = RuleValues::Defaults();
       rule.Text(RuleText::Name) = OleString(OLESTR("x"));
       store.Add(rule);
       std::string bytes = FileBytes(path);
       ASSERT_GT(bytes.size(), 4096u);
       bytes.replace(4096, bytes.size() - 4096, std::string(bytes.size() - 4096, '\x5A'));
       WriteFileBytes(path, bytes);
     }},
};

void PrintTo(const BadFile& file, std::ostream* out) {
  *out << file.what;
}

class BadStoreTest : public StoreFixture, public ::testing::WithParamInterface<BadFile> {
 protected:
  void ExpectUntouched(const std::string& original) {
    EXPECT_EQ(FileBytes(StorePath()), original);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(FileExists(StorePath() + suffix)) << suffix;
  }
  void ExpectReportedAsCorrupt(const RawCall& call, const char* operation) {
    EXPECT_EQ(call.hr, DISP_E_EXCEPTION) << operation;
    EXPECT_EQ(call.scode, kFileCorrupt) << operation;
    EXPECT_THAT(ToUtf8(call.description), HasSubstr("\"" + StorePath() + "\"")) << operation;
  }
};

TEST_P(BadStoreTest, IsReportedByNameAndLeftAsItWas) {
  GetParam().make(StorePath(), Folder());
  const std::string original = FileBytes(StorePath());
  ASSERT_FALSE(original.empty());

  const Variant rules = NewRules();
  IDispatch& collection = *rules.get().pdispVal;
  const Variant rule = NewRule();
  SetProperty(rule.get(), OLESTR("Name"), Variant::Text(OLESTR("new")).get());
  const Variant name = Variant::Text(OLESTR("x"));

  ExpectReportedAsCorrupt(InvokeByName(collection, OLESTR("Add"), DISPATCH_METHOD, {rule.get()}), "Add");
  ExpectReportedAsCorrupt(InvokeByName(collection, OLESTR("Remove"), DISPATCH_METHOD, {name.get()}), "Remove");
  ExpectReportedAsCorrupt(InvokeByName(collection, OLESTR("Count"), DISPATCH_PROPERTYGET), "Count");
  ExpectReportedAsCorrupt(InvokeByName(collection, OLESTR("_NewEnum"), DISPATCH_PROPERTYGET), "_NewEnum");
  ExpectReportedAsCorrupt(InvokeByName(collection, OLESTR("Item"), DISPATCH_METHOD, {name.get()}), "Item");
  EXPECT_THROW(RuleStore(StorePath()).SetCurrentProfileTypes(1), EFirewallFailure);
  ExpectUntouched(original);
}

INSTANTIATE_TEST_SUITE_P(Files, BadStoreTest, ::testing::ValuesIn(kBadFiles), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

TEST_F(BadStoreTest, ForeignFile_DescriptionSaysWhatIsWrong) {
  WriteFileBytes(StorePath(), "plain text");
  try {
    RuleStore(StorePath()).Count();
    FAIL() << "a text file was read as a store";
  } catch (const EFirewallFailure& failure) {
    EXPECT_EQ(failure.Code(), kFileCorrupt);
    EXPECT_EQ(ToUtf8(failure.Description()),
              "The firewall rule store \"" + StorePath() + "\" is not a rule store of a version this system reads.");
  }
}

TEST_F(BadStoreTest, EmptyFile_IsAStoreNotYetWritten) {
  WriteFileBytes(StorePath(), "");
  EXPECT_EQ(RuleStore(StorePath()).Count(), 0);
  AddNamedRule(NewRules(), OLESTR("first"));
  EXPECT_THAT(EnumeratedNames(), ::testing::ElementsAre(OLESTR("first")));
}

}  // namespace
