// Which rule store a test's objects use: FWSTORE_PATH, set for a scope
// (StorePathSetting), and a store of the test's own (TemporaryStore) under
// it, so that nothing a test does reaches the system's store.
#pragma once

#include <optional>
#include <string>

#include "base/testing/TemporaryFolder.h"
#include "fwstore/testing/Environment.h"

// FWSTORE_PATH naming `path` (UTF-8), or not set for nothing, for as long as
// this lives, then what it named before: for a store at a place a test makes
// itself (a link, a folder, a path too long, a store of each round), or none,
// where TemporaryStore names a fresh one.
class StorePathSetting {
 public:
  explicit StorePathSetting(const std::optional<std::string>& path) : setting_("FWSTORE_PATH", path) {}

 private:
  EnvironmentSetting setting_;
};

// A fresh TemporaryFolder, and FWSTORE_PATH naming a file in it for as long
// as this lives. The file is not made: the store makes it on first use, as
// it would for a user.
class TemporaryStore {
 public:
  // `place` is the store's path inside the folder, with '/' between parts; a
  // folder on the way is not made either ("store/rules.db": the store makes it).
  explicit TemporaryStore(const std::string& prefix, const std::string& place = "rules.db");
  // Puts FWSTORE_PATH back as it was, then removes the folder.
  ~TemporaryStore() = default;
  TemporaryStore(const TemporaryStore&) = delete;
  TemporaryStore& operator=(const TemporaryStore&) = delete;

  // The folder (UTF-8), and the store's file in it (UTF-8).
  const std::string& Folder() const noexcept { return folder_.Path(); }
  const std::string& Path() const noexcept { return path_; }

 private:
  TemporaryFolder folder_;
  std::string path_;
  StorePathSetting named_;
};
