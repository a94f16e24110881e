// A folder of a test's own under the system's temporary folder, for the
// tests and benchmarks of every layer: what differs by target lives in
// posix/ and windows/.
#pragma once

#include <filesystem>
#include <string>

// A new, empty folder named `prefix` and a random part (UTF-8 path), removed
// with all it holds at the end. On POSIX others may enter and list it but not
// change it (mode 0755), so that a child running as another user reaches
// what the test puts there: it is made in the system's temporary folder, or
// in the first of /tmp, /var/tmp, /dev/shm that others may enter.
class TemporaryFolder {
 public:
  // Throws std::runtime_error when no folder can be made.
  explicit TemporaryFolder(const std::string& prefix);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& Path() const noexcept { return path_; }

 private:
  std::string path_;
};

#ifndef _WIN32
// Whether a user who is neither the owner nor in the group of the folders
// may enter `folder` (every folder on the way there).
bool OthersMayEnter(const std::filesystem::path& folder);
#endif
