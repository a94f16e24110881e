#include "StoreRights.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SystemErrors.h"

namespace {

// faccessat with AT_EACCESS asks about the effective ids, which open(2) uses.
int AccessError(const std::string& path, int mode) noexcept {
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

std::string NearestExistingFolder(std::string folder) {
  struct stat info {};
  while (::stat(folder.c_str(), &info) != 0 && errno == ENOENT) {
    std::string parent = std::filesystem::path(folder).parent_path().string();
    if (parent.empty() || parent == folder) return parent.empty() ? std::string(".") : parent;
    folder = std::move(parent);
  }
  return folder;
}

int WriteAccessError(const std::string& fileName, bool fileExists) noexcept {
  try {
    const std::string folder = StoreFolderOf(fileName);
    if (fileExists) {
      if (int error = AccessError(fileName, R_OK | W_OK)) return error;
      return AccessError(folder, W_OK | X_OK);
    }
    const std::string nearest = NearestExistingFolder(folder);
    // A file where a folder must be made is no question of rights (root's
    // X_OK would fail on it all the same).
    struct stat info {};
    if (::stat(nearest.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return ENOTDIR;
    return AccessError(nearest, W_OK | X_OK);
  } catch (...) {
    return ENOMEM;
  }
}

}  // namespace

std::string StoreFolderOf(const std::string& fileName) {
  std::string folder = std::filesystem::path(fileName).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

void RequireWriteAccess(const StoreName& store, bool fileExists) {
  if (int error = WriteAccessError(store.Path(), fileExists)) ThrowForErrno(store, error);
}

bool MayWriteStore(const std::string& fileName) noexcept {
  return WriteAccessError(fileName, true) == 0;
}
