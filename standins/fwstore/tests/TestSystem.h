// What the tests need of the system that differs by target (posix/,
// windows/): a scratch folder and the process's environment, which the
// store reads FWSTORE_PATH from.
#pragma once

#include <memory>
#include <string>

// A new, empty folder of the test's own under the system's temporary folder
// (UTF-8), which others may enter (on POSIX the unprivileged tests' child),
// removed with all it holds at the end.
class ScratchFolder {
 public:
  // Throws std::runtime_error when no folder can be made.
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const noexcept { return path_; }

 private:
  std::string path_;
  // What the platform keeps to remove the folder, if anything.
  std::shared_ptr<const void> owner_;
};

void SetEnvironmentValue(const std::string& name, const std::string& value);
void RemoveEnvironmentValue(const std::string& name);
