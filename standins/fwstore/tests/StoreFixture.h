// Each test gets its own store: a fresh temporary folder that other users
// may enter (the unprivileged tests' child must reach the store), $FWSTORE_PATH
// pointing into a not yet existing subfolder of it, and a COM apartment.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <oleplatform.h>

#include "RawDispatch.h"
#include "base/Utf16.h"
#include "fwstore/testing/TemporaryStore.h"
#include "ole/Variant.h"
#include "ole/testing/Apartment.h"

class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& Folder() const { return folder_; }
  const std::string& StorePath() const { return store_->Path(); }
  OleString StorePathText() const { return FromUtf8(store_->Path()); }

  // Objects as the program makes them.
  Variant NewPolicy() const;
  Variant NewRules() const;
  Variant NewRule() const;
  // A rule with the given name (and the defaults otherwise), added.
  void AddNamedRule(const Variant& rules, const OleString& name, const OleString& grouping = OLESTR("")) const;
  // The names of the rules, in enumeration order.
  std::vector<OleString> EnumeratedNames() const;
  // Every member of a fresh rule collection that reads or changes the store,
  // called raw and in this order, each with the member's name: Add (a new
  // rule named "new"), Remove "x", Count, _NewEnum, Item "x".
  std::vector<std::pair<const char*, RawCall>> CallEveryCollectionMember() const;

 private:
  std::unique_ptr<TemporaryStore> store_;
  std::string folder_;
  std::optional<ComApartment> apartment_;
};

// The bytes of a file; empty when it cannot be read.
std::string FileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
