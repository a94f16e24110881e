// Running a program of this build as a user without rights, to see what
// such a user meets. The build tree may lie where only its owner can enter
// (a clone under /root, a `mktemp -d` folder), so what that user runs and
// the files it must reach are placed in temporary folders anyone may enter.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/TemporaryFolder.h"
#include "process/testing/ChildProcess.h"

// `nobody`, when this test may become it: only root can run a program as
// another user. Otherwise `whyNot` says what is missing, for the skip message.
struct UnprivilegedUser {
  std::optional<RunAs> user;
  std::string whyNot;
};
UnprivilegedUser FindUnprivilegedUser();

// Whether others may enter `folder` (OthersMayEnter, beside the temporary
// folders that are made so), and also read `file`.
bool OthersMayRead(const std::filesystem::path& file);

// A TemporaryFolder, which others may enter and list but not change, seen
// as a path to build on.
class SharedTemporaryFolder {
 public:
  explicit SharedTemporaryFolder(const std::string& prefix) : folder_(prefix), path_(folder_.Path()) {}

  const std::filesystem::path& Path() const noexcept { return path_; }

 private:
  TemporaryFolder folder_;
  std::filesystem::path path_;
};

// Programs of this build copied into a SharedTemporaryFolder, with whatever
// else they load that others could not read: shared libraries (found through
// the loader) and the sanitizers' suppression files named in *SAN_OPTIONS.
class ReachableCopy {
 public:
  explicit ReachableCopy(const std::vector<std::string>& programs);

  // The copy of `program` (as given to the constructor).
  std::string PathOf(const std::string& program) const;
  // How to run a copy as `user`: the environment the copies need, and the user.
  ChildOptions OptionsFor(const RunAs& user) const;

 private:
  void CopyUnreadableLibrariesOf(const std::filesystem::path& program);
  void CopyUnreadableSuppressions();

  SharedTemporaryFolder folder_;
  std::map<std::string, std::string> copies_;
  std::map<std::string, std::string> environment_;
};
