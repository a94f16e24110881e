// A rule store of a test's own: a fresh TemporaryFolder, and FWSTORE_PATH
// naming a file in it for as long as this lives, so that nothing a test does
// reaches the system's store. The file is not made: the store makes it on
// first use, as it would for a user.
#pragma once

#include <string>

#include "fwstore/testing/TemporaryFolder.h"

class TemporaryStore {
 public:
  // `place` is the store's path inside the folder, with '/' between parts; a
  // folder on the way is not made either ("store/rules.db": the store makes it).
  explicit TemporaryStore(const std::string& prefix, const std::string& place = "rules.db");
  // Removes FWSTORE_PATH, then the folder.
  ~TemporaryStore();
  TemporaryStore(const TemporaryStore&) = delete;
  TemporaryStore& operator=(const TemporaryStore&) = delete;

  // The folder (UTF-8), and the store's file in it (UTF-8).
  const std::string& Folder() const noexcept { return folder_.Path(); }
  const std::string& Path() const noexcept { return path_; }

 private:
  TemporaryFolder folder_;
  std::string path_;
};
