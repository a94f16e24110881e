// A test over the POSIX firewall stand-in with a store of its own in a fresh
// folder; the `fwstore` tool looks at the store from outside, as a user would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShownMessages.h"
#include "base/Utf16.h"
#include "fwstore/testing/TemporaryStore.h"
#include "process/testing/Fwstore.h"

class StoreTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // `fwstore add` with these Property=VALUE arguments; fails the test if it fails.
  void AddByHand(const std::vector<std::string>& properties);

  std::optional<TemporaryStore> store;
  std::string folder;
  std::string storeFile;
};
