#include "StoreFailures.h"

#include <cerrno>
#include <cstring>

#include <sqlite3.h>

namespace {

OleString Quoted(const std::string& fileName) {
  return u"\"" + FromUtf8(fileName) + u"\"";
}

OleString AboutStore(const std::string& fileName, const char16_t* what) {
  return u"The firewall rule store " + Quoted(fileName) + what;
}

}  // namespace

void ThrowAccessDenied() {
  throw EFirewallFailure(E_ACCESSDENIED);
}

void ThrowNotAStore(const std::string& fileName) {
  throw EFirewallFailure(HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT),
                         AboutStore(fileName, u" is not a rule store of a version this system reads."));
}

void ThrowForErrno(const std::string& fileName, int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      ThrowAccessDenied();
    case ENOSPC:
    case EDQUOT:
      throw EFirewallFailure(HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    case ENOMEM:
      throw EFirewallFailure(E_OUTOFMEMORY);
    default:
      throw EFirewallFailure(E_FAIL, AboutStore(fileName, u" cannot be opened: ") + FromUtf8(std::strerror(error)) + u".");
  }
}

void ThrowForSqlite(const std::string& fileName, const SqliteError& error) {
  throw FailureForSqlite(fileName, error);
}

EFirewallFailure FailureForSqlite(const std::string& fileName, const SqliteError& error) {
  switch (error.PrimaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return EFirewallFailure(HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION),
                              AboutStore(fileName, u" is in use by another process."));
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
      return EFirewallFailure(E_ACCESSDENIED);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return EFirewallFailure(HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT),
                              AboutStore(fileName, u" is corrupted and unreadable."));
    case SQLITE_FULL:
      return EFirewallFailure(HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    case SQLITE_NOMEM:
      return EFirewallFailure(E_OUTOFMEMORY);
    default:
      return EFirewallFailure(E_FAIL, AboutStore(fileName, u" cannot be used: ") + FromUtf8(error.what()) + u".");
  }
}
