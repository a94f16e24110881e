#include "SystemErrors.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "StoreFailures.h"

EFirewallFailure FailureForSystemError(const std::string& fileName, int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return EFirewallFailure(E_ACCESSDENIED);
    case ENOMEM:
      return EFirewallFailure(E_OUTOFMEMORY);
    case EROFS:
      return StoreFailure(ERROR_WRITE_PROTECT, fileName, OLESTR(" is on a read-only file system."));
    case ENOSPC:
    case EDQUOT:
      return DiskFull(fileName);
    case ENOTDIR:
      return StoreFailure(ERROR_DIRECTORY, fileName, OLESTR(" cannot be reached: a part of its path is not a folder."));
    case ENOENT:
      return StoreFailure(ERROR_PATH_NOT_FOUND, fileName, OLESTR(" cannot be reached: a folder of its path does not exist."));
    case ENAMETOOLONG:
      return StoreFailure(ERROR_FILENAME_EXCED_RANGE, fileName, OLESTR(" has a name too long for this system."));
    case EISDIR:
      return StoreFailure(ERROR_FILE_CORRUPT, fileName, OLESTR(" is a folder, not a rule store."));
    default:
      return CannotOpen(fileName, FromUtf8(std::strerror(error)));
  }
}

bool MeansNoSuchFile(int error) noexcept {
  return error == ENOENT;
}

void ThrowForErrno(const std::string& fileName, int error) {
  throw FailureForSystemError(fileName, error);
}

void ThrowNotARegularFile(const std::string& fileName, mode_t mode) {
  if (S_ISDIR(mode)) ThrowNotAFile(fileName, OLESTR(" is a folder, not a rule store."));
  if (S_ISFIFO(mode)) ThrowNotAFile(fileName, OLESTR(" is a named pipe, not a rule store."));
  if (S_ISSOCK(mode)) ThrowNotAFile(fileName, OLESTR(" is a socket, not a rule store."));
  if (S_ISCHR(mode) || S_ISBLK(mode)) ThrowNotAFile(fileName, OLESTR(" is a device, not a rule store."));
  ThrowNotAFile(fileName, OLESTR(" is not a regular file, so not a rule store."));
}
