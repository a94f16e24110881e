// A test over the POSIX firewall stand-in with a store of its own in a fresh
// folder, and the `fwstore` inspector to look at the store from outside, as
// a user would.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShownMessages.h"
#include "ole/OleString.h"

struct ToolResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the fwstore inspector with these arguments (no shell in between).
ToolResult RunFwstore(const std::vector<std::string>& arguments);

class StoreTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // `fwstore list` without its header line.
  std::vector<std::string> ListedRules();
  // `fwstore add` with these Property=VALUE arguments; fails the test if it fails.
  void AddByHand(const std::vector<std::string>& properties);

  std::string folder;
  std::string storeFile;
};
