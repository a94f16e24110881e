#include "StoreFixture.h"

#include <cstdlib>
#include <filesystem>

void StoreTest::SetUp() {
  ShownMessages().clear();
  std::string pattern = (std::filesystem::temp_directory_path() / "firewall-store-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  folder = pattern;
  storeFile = folder + "/rules.db";
  ::setenv("FWSTORE_PATH", storeFile.c_str(), 1);
}

void StoreTest::TearDown() {
  ::unsetenv("FWSTORE_PATH");
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void StoreTest::AddByHand(const std::vector<std::string>& properties) {
  std::vector<std::string> arguments = {"add"};
  arguments.insert(arguments.end(), properties.begin(), properties.end());
  const ChildResult added = RunFwstore(arguments);
  ASSERT_EQ(added.exitStatus, 0) << added.err;
}
