// A folder of a test's own under the system's temporary folder, and the
// process's environment, which the store reads FWSTORE_PATH from: what
// differs by target (posix/, windows/) for a test that needs a store of its own.
#pragma once

#include <filesystem>
#include <optional>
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

// In the process's own environment block, which the store reads in this
// process too (on Windows fwstore.dll's, through the system's calls).
void SetEnvironmentValue(const std::string& name, const std::string& value);
void RemoveEnvironmentValue(const std::string& name);
// Nothing when `name` is not set.
std::optional<std::string> EnvironmentValue(const std::string& name);

// `name` set to `value`, or removed for nothing, for as long as this lives,
// then put back as it was: a test that ends early (a failed ASSERT) leaves
// the next one the environment it began with.
class EnvironmentSetting {
 public:
  EnvironmentSetting(std::string name, const std::optional<std::string>& value);
  ~EnvironmentSetting();
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};

#ifndef _WIN32
// Whether a user who is neither the owner nor in the group of the folders
// may enter `folder` (every folder on the way there).
bool OthersMayEnter(const std::filesystem::path& folder);
#endif
