// The batches against the real rule store of this system, looked at through
// the inspector the way a user would.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <oleplatform.h>

#include "ShownMessages.h"
#include "firewall/FireWall.h"
#include "rulesets/VelmoraRules.h"

namespace fs = std::filesystem;

namespace {

class ApartmentEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
  void TearDown() override { CoUninitialize(); }
};
const auto* const apartment = ::testing::AddGlobalTestEnvironment(new ApartmentEnvironment);

using Row = std::map<std::string, std::string>;

std::string RunInspector(const std::string& arguments) {
  std::string command = std::string(FWSTORE_EXE) + " " + arguments + " 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.push_back("");
  return fields;
}

std::vector<Row> ListedRules() {
  std::istringstream lines(RunInspector("list"));
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> header = SplitTabs(line);
  std::vector<Row> rows;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields = SplitTabs(line);
    Row row;
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
    rows.push_back(row);
  }
  return rows;
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class StoreBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("rulesets-store-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    store = dir / "rules.db";
    ::setenv("FWSTORE_PATH", store.c_str(), 1);
    ShownMessages().clear();
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<std::string> ExpectedPaths() const {
    std::vector<std::string> paths;
    for (const char* name : {"Beacon.exe", "BeaconCourier.exe", "Tallis2.exe", "Orbel2.exe", "Quint2.exe"})
      paths.push_back(ToUtf8(SoftDir()) + name);
    return paths;
  }

  void ExpectSuiteRules(const char* action) {
    std::vector<Row> rules = ListedRules();
    std::vector<std::string> paths = ExpectedPaths();
    std::vector<Row> suite;
    for (const Row& r : rules)
      if (r.at("Grouping") == "Velmora 2000") suite.push_back(r);
    ASSERT_EQ(suite.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(paths[i]);
      EXPECT_EQ(suite[i].at("ApplicationName"), paths[i]);
      EXPECT_EQ(suite[i].at("Name"), ToUtf8(GetEntryName(FromUtf8(paths[i]))));
      EXPECT_EQ(suite[i].at("Action"), action);
      EXPECT_EQ(suite[i].at("Protocol"), "6");
      EXPECT_EQ(suite[i].at("LocalPorts"), "4000");
      EXPECT_EQ(suite[i].at("Enabled"), "true");
      EXPECT_EQ(suite[i].at("Profiles"), "2");
      EXPECT_EQ(suite[i].at("Direction"), "1");
    }
  }

  fs::path dir;
  fs::path store;
};

TEST_F(StoreBatchTest, AllowThenBlockThenRemoveChangeTheStore) {
  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  ASSERT_TRUE(AddVelmoraRulesToFirewall());
  ExpectSuiteRules("1");

  // Block replaces the allow rules, as the command does: remove, then add.
  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  ASSERT_TRUE(AddVelmoraBlockedRulesToFirewall());
  ExpectSuiteRules("0");

  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  EXPECT_TRUE(ListedRules().empty());
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(StoreBatchTest, AddingAgainChangesNothingAndOtherRulesAreLeftAlone) {
  RunInspector("add 'Name=Someone else' 'Grouping=Other' 'ApplicationName=" + ExpectedPaths()[0] + "'");
  ASSERT_TRUE(AddVelmoraRulesToFirewall());
  ASSERT_TRUE(AddVelmoraBlockedRulesToFirewall()) << "every program already has a rule of the group";
  EXPECT_EQ(ListedRules().size(), 6u);

  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  std::vector<Row> left = ListedRules();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].at("Name"), "Someone else");
}

TEST_F(StoreBatchTest, AnUnreadableStoreFailsEveryBatchWithOneBoxAndStaysIntact) {
  {
    std::ofstream out(store, std::ios::binary);
    out << "this is not a rule store, and it must survive being looked at";
  }
  const std::string original = Slurp(store);
  for (auto* batch : {&RemoveVelmoraRulesFromFirewall, &AddVelmoraRulesToFirewall, &AddVelmoraBlockedRulesToFirewall}) {
    ShownMessages().clear();
    EXPECT_FALSE(batch());
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_NE(ToUtf8(ShownMessages()[0]).find(store.string()), std::string::npos)
        << "the box names the store: " << ToUtf8(ShownMessages()[0]);
  }
  EXPECT_EQ(Slurp(store), original);
}

}  // namespace
