// The name of a store file as it was given (UTF-8, as SQLite takes it): the
// place the store is opened at, and what every message about the store
// names. It travels with whatever works on the store, so that a message reads
// it from there.
#pragma once

#include <string>

class StoreName {
 public:
  // Implicit, as a path is: a file name is a store's name wherever one is
  // asked for.
  StoreName(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const noexcept { return path_; }

 private:
  std::string path_;
};
