#include "StoreFixture.h"

void StoreTest::SetUp() {
  ShownMessages().clear();
  ASSERT_NO_THROW(store.emplace("firewall-store"));
  folder = store->Folder();
  storeFile = store->Path();
}

void StoreTest::TearDown() { store.reset(); }

void StoreTest::AddByHand(const std::vector<std::string>& properties) {
  std::vector<std::string> arguments = {"add"};
  arguments.insert(arguments.end(), properties.begin(), properties.end());
  const ChildResult added = RunFwstore(arguments);
  ASSERT_EQ(added.exitStatus, 0) << added.err;
}
