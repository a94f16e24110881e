/*
 * Gives the tests a scratch folder, environment changes and file queries through POSIX calls; a
 * failed query yields an empty or zero result.
 */
#include "TestSystem.h"

#include <cstdlib>

#include <sys/stat.h>

#include "PosixFiles.h"
#include "StoreFixture.h"
#include "process/testing/Unprivileged.h"

ScratchFolder::ScratchFolder() {
  auto folder = std::make_shared<const SharedTemporaryFolder>("fwstore-test");
  path_ = folder->Path().string();
  // Moved last, since this empties the pointer path_ was read through.
  owner_ = std::move(folder);
}

ScratchFolder::~ScratchFolder() = default;

void SetEnvironmentValue(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

void RemoveEnvironmentValue(const std::string& name) {
  ::unsetenv(name.c_str());
}

std::string FileState(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  // The inode number tells a replaced file from an untouched one with equal bytes.
  std::string state = std::to_string(info.st_mode & S_IFMT) + " " + std::to_string(info.st_ino);
  return S_ISREG(info.st_mode) ? state + " " + FileBytes(path) : state;
}

// Follows links, unlike FileState; 0 also means stat failed.
unsigned FileMode(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}
