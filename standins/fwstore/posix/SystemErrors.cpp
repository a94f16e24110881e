/*
 * Turns the errno of a failed file call on the store into the EFirewallFailure its caller sees,
 * mostly with a Windows error code and a text naming the store. ThrowForErrno builds that failure
 * through FailureForSystemError and throws it, while ThrowNotARegularFile works from a file's
 * mode, for a path that was reached but holds the wrong kind of file. The error is passed as an
 * argument, so system calls made while it is being explained cannot change it.
 */
#include "SystemErrors.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "StoreFailures.h"

namespace {

// SQLite opens the journal beside the file it reached (links resolved),
// never through a link: a link planted at that name is what ELOOP means
// there, not a loop of the store's own path.
bool JournalIsALink(const StoreName& store) {
  char resolved[PATH_MAX];
  // A store /a/r.db that links to /b/s.db is looked up as /b/s.db-journal; a path that cannot be
  // resolved is used as given.
  const std::string file = ::realpath(store.Path().c_str(), resolved) ? std::string(resolved) : store.Path();
  struct stat info {};
  return ::lstat((file + "-journal").c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

EFirewallFailure FailureForSystemError(const StoreName& store, int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return EFirewallFailure(E_ACCESSDENIED);
    case ENOMEM:
      return EFirewallFailure(E_OUTOFMEMORY);
    case EROFS:
      return StoreFailure(ERROR_WRITE_PROTECT, store, OLESTR(" is on a read-only file system."));
    case ENOSPC:
    case EDQUOT:
      return DiskFull(store);
    case ENOTDIR:
      return StoreFailure(ERROR_DIRECTORY, store, OLESTR(" cannot be reached: a part of its path is not a folder."));
    case ENOENT:
      return StoreFailure(ERROR_PATH_NOT_FOUND, store, OLESTR(" cannot be reached: a folder of its path does not exist."));
    case ENAMETOOLONG:
      return StoreFailure(ERROR_FILENAME_EXCED_RANGE, store, OLESTR(" has a name too long for this system."));
    case ELOOP:
      if (JournalIsALink(store))
        return StoreFailure(CantResolveFileName, store,
                            OLESTR(" cannot be changed: a symbolic link lies at the name of its journal (the store's ")
                                OLESTR("name and \"-journal\"), where SQLite writes its journal only as a file of its own."));
      // Worded from the argument, as the calls in JournalIsALink may have overwritten errno.
      return CannotOpen(store, FromUtf8(std::strerror(error)));
    case EISDIR:
      return StoreFailure(ERROR_FILE_CORRUPT, store, OLESTR(" is a folder, not a rule store."));
    default:
      return CannotOpen(store, FromUtf8(std::strerror(error)));
  }
}

bool MeansNoSuchFile(int error) noexcept {
  return error == ENOENT;
}

void ThrowForErrno(const StoreName& store, int error) {
  throw FailureForSystemError(store, error);
}

// LookAtStoreFile passes a mode from stat, which follows links, so no case for a symbolic link is
// needed.
void ThrowNotARegularFile(const StoreName& store, mode_t mode) {
  if (S_ISDIR(mode)) ThrowNotAFile(store, OLESTR(" is a folder, not a rule store."));
  if (S_ISFIFO(mode)) ThrowNotAFile(store, OLESTR(" is a named pipe, not a rule store."));
  if (S_ISSOCK(mode)) ThrowNotAFile(store, OLESTR(" is a socket, not a rule store."));
  if (S_ISCHR(mode) || S_ISBLK(mode)) ThrowNotAFile(store, OLESTR(" is a device, not a rule store."));
  ThrowNotAFile(store, OLESTR(" is not a regular file, so not a rule store."));
}
