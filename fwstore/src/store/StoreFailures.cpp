#include "StoreFailures.h"

#include <sqlite3.h>

namespace {

OleString Quoted(const std::string& fileName) {
  return OLESTR("\"") + FromUtf8(fileName) + OLESTR("\"");
}

OleString AboutStore(const std::string& fileName, const OLECHAR* what) {
  return OLESTR("The firewall rule store ") + Quoted(fileName) + what;
}

}  // namespace

void ThrowAccessDenied() {
  throw EFirewallFailure(E_ACCESSDENIED);
}

void ThrowNotAStore(const std::string& fileName) {
  throw EFirewallFailure(HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT),
                         AboutStore(fileName, OLESTR(" is not a rule store of a version this system reads.")));
}

void ThrowCannotOpen(const std::string& fileName, const OleString& reason) {
  throw EFirewallFailure(E_FAIL, AboutStore(fileName, OLESTR(" cannot be opened: ")) + reason + OLESTR("."));
}

void ThrowForSqlite(const std::string& fileName, const SqliteError& error) {
  throw FailureForSqlite(fileName, error);
}

EFirewallFailure FailureForSqlite(const std::string& fileName, const SqliteError& error) {
  switch (error.PrimaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return EFirewallFailure(HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION),
                              AboutStore(fileName, OLESTR(" is in use by another process.")));
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
      return EFirewallFailure(E_ACCESSDENIED);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return EFirewallFailure(HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT),
                              AboutStore(fileName, OLESTR(" is corrupted and unreadable.")));
    case SQLITE_FULL:
      return EFirewallFailure(HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    case SQLITE_NOMEM:
      return EFirewallFailure(E_OUTOFMEMORY);
    default:
      return EFirewallFailure(E_FAIL, AboutStore(fileName, OLESTR(" cannot be used: ")) + FromUtf8(error.what()) + OLESTR("."));
  }
}
