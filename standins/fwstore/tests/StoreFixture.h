// Each test gets its own store: a fresh temporary folder that other users
// may enter (the unprivileged tests' child must reach the store), $FWSTORE_PATH
// pointing into a not yet existing subfolder of it, and a COM apartment.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <oleplatform.h>

#include "ole/OleString.h"
#include "ole/Variant.h"
#include "ole/testing/Apartment.h"
#include "TestSystem.h"

class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& Folder() const { return folder_; }
  const std::string& StorePath() const { return storePath_; }
  OleString StorePathText() const { return FromUtf8(storePath_); }

  // Objects as the program makes them.
  Variant NewPolicy() const;
  Variant NewRules() const;
  Variant NewRule() const;
  // A rule with the given name (and the defaults otherwise), added.
  void AddNamedRule(const Variant& rules, const OleString& name, const OleString& grouping = OLESTR("")) const;
  // The names of the rules, in enumeration order.
  std::vector<OleString> EnumeratedNames() const;

 private:
  std::unique_ptr<ScratchFolder> root_;
  std::string folder_;
  std::string storePath_;
  std::optional<ComApartment> apartment_;
};

// The bytes of a file; empty when it cannot be read.
std::string FileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
