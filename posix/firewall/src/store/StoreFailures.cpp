#include "StoreFailures.h"

#include <cerrno>
#include <cstring>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

Utf16String Quoted(const std::string& fileName) {
  return u"\"" + fwstore::FromUtf8(fileName) + u"\"";
}

Utf16String AboutStore(const std::string& fileName, const char16_t* what) {
  return u"The firewall rule store " + Quoted(fileName) + what;
}

EFirewallFailure Failure(DWORD win32Error, const std::string& fileName, const char16_t* what) {
  return EFirewallFailure(HRESULT_FROM_WIN32(win32Error), AboutStore(fileName, what));
}

EFirewallFailure NotAStore(const std::string& fileName, const char16_t* what) {
  return Failure(ERROR_FILE_CORRUPT, fileName, what);
}

EFirewallFailure FailureForErrno(const std::string& fileName, int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return EFirewallFailure(E_ACCESSDENIED);
    case ENOMEM:
      return EFirewallFailure(E_OUTOFMEMORY);
    case EROFS:
      return Failure(ERROR_WRITE_PROTECT, fileName, u" is on a read-only file system.");
    case ENOSPC:
    case EDQUOT:
      return Failure(ERROR_DISK_FULL, fileName, u" cannot be written: there is not enough space on the disk.");
    case ENOTDIR:
      return Failure(ERROR_DIRECTORY, fileName, u" cannot be reached: a part of its path is not a folder.");
    case ENOENT:
      return Failure(ERROR_PATH_NOT_FOUND, fileName, u" cannot be reached: a folder of its path does not exist.");
    case ENAMETOOLONG:
      return Failure(ERROR_FILENAME_EXCED_RANGE, fileName, u" has a name too long for this system.");
    case EISDIR:
      return NotAStore(fileName, u" is a folder, not a rule store.");
    default:
      return EFirewallFailure(E_FAIL,
                              AboutStore(fileName, u" cannot be opened: ") + fwstore::FromUtf8(std::strerror(error)) + u".");
  }
}

}  // namespace

void ThrowAccessDenied() {
  throw EFirewallFailure(E_ACCESSDENIED);
}

void ThrowNotAStore(const std::string& fileName) {
  throw NotAStore(fileName, u" is not a rule store of a version this system reads.");
}

void ThrowNotAFile(const std::string& fileName, mode_t mode) {
  if (S_ISDIR(mode)) throw NotAStore(fileName, u" is a folder, not a rule store.");
  if (S_ISFIFO(mode)) throw NotAStore(fileName, u" is a named pipe, not a rule store.");
  if (S_ISSOCK(mode)) throw NotAStore(fileName, u" is a socket, not a rule store.");
  if (S_ISCHR(mode) || S_ISBLK(mode)) throw NotAStore(fileName, u" is a device, not a rule store.");
  throw NotAStore(fileName, u" is not a regular file, so not a rule store.");
}

void ThrowWriteAheadLog(const std::string& fileName) {
  throw Failure(ERROR_NOT_SUPPORTED, fileName,
                u" was switched to write-ahead logging, a journal mode this system does not use; it is left as it "
                u"is.");
}

void ThrowDanglingLink(const std::string& fileName) {
  throw Failure(ERROR_FILE_NOT_FOUND, fileName,
                u" is a symbolic link to a file that does not exist; a new store is not created through a link.");
}

void ThrowNoHardLinks(const std::string& fileName) {
  throw Failure(ERROR_NOT_SUPPORTED, fileName,
                u" cannot be created: its file system has no hard links, which a new store is put in place with.");
}

void ThrowForErrno(const std::string& fileName, int error) {
  throw FailureForErrno(fileName, error);
}

void ThrowForSqlite(const std::string& fileName, const SqliteError& error) {
  throw FailureForSqlite(fileName, error);
}

EFirewallFailure FailureForSqlite(const std::string& fileName, const SqliteError& error) {
  switch (error.PrimaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Failure(ERROR_SHARING_VIOLATION, fileName, u" is in use by another process.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Failure(ERROR_FILE_CORRUPT, fileName, u" is corrupted and unreadable.");
    case SQLITE_FULL:
      return FailureForErrno(fileName, ENOSPC);
    case SQLITE_NOMEM:
      return EFirewallFailure(E_OUTOFMEMORY);
    default:
      break;
  }
  // What the system said when SQLite could not open, read or write the file
  // names the cause better than SQLite's own code.
  if (error.SystemError() != 0) return FailureForErrno(fileName, error.SystemError());
  switch (error.PrimaryCode()) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return EFirewallFailure(E_ACCESSDENIED);
    default:
      return EFirewallFailure(E_FAIL, AboutStore(fileName, u" cannot be used: ") + fwstore::FromUtf8(error.what()) + u".");
  }
}
