/*
 * Describes what stands at a path: FileState uses lstat, so a symbolic link is described itself,
 * while FileMode uses stat and follows the link.
 */
#include "PosixFiles.h"

#include <sys/stat.h>

#include "StoreFixture.h"

std::string FileState(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  std::string state = std::to_string(info.st_mode & S_IFMT) + " " + std::to_string(info.st_ino);
  return S_ISREG(info.st_mode) ? state + " " + FileBytes(path) : state;
}

unsigned FileMode(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}
