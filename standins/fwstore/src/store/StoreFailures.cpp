#include "StoreFailures.h"

#include <sqlite3.h>

namespace {

OleString Quoted(const StoreName& store) {
  return OLESTR("\"") + FromUtf8(store.Path()) + OLESTR("\"");
}

OleString AboutStore(const StoreName& store, const OLECHAR* what) {
  return OLESTR("The firewall rule store ") + Quoted(store) + what;
}

}  // namespace

EFirewallFailure StoreFailure(DWORD win32Error, const StoreName& store, const OLECHAR* what) {
  return EFirewallFailure(HRESULT_FROM_WIN32(win32Error), AboutStore(store, what));
}

EFirewallFailure CannotOpen(const StoreName& store, const OleString& reason) {
  return EFirewallFailure(E_FAIL, AboutStore(store, OLESTR(" cannot be opened: ")) + reason + OLESTR("."));
}

EFirewallFailure DiskFull(const StoreName& store) {
  return StoreFailure(ERROR_DISK_FULL, store, OLESTR(" cannot be written: there is not enough space on the disk."));
}

void ThrowLeftInMidChange(const StoreName& store) {
  throw EFirewallFailure(E_ACCESSDENIED, AboutStore(store, OLESTR(" was left in the middle of a change; a user allowed to ")
                                                           OLESTR("change it must open it before it can be read.")));
}

void ThrowNotAStore(const StoreName& store) {
  throw StoreFailure(ERROR_FILE_CORRUPT, store, OLESTR(" is not a rule store."));
}

void ThrowNewerStore(const StoreName& store) {
  throw StoreFailure(ERROR_FILE_CORRUPT, store,
                     OLESTR(" is a rule store of a newer version than this system reads; it is left as it is."));
}

const OLECHAR EndsInSeparatorText[] = OLESTR(" ends in a separator, so it names a folder, not a rule store.");

void ThrowNotAFile(const StoreName& store, const OLECHAR* what) {
  throw StoreFailure(ERROR_FILE_CORRUPT, store, what);
}

void ThrowWriteAheadLog(const StoreName& store) {
  throw StoreFailure(ERROR_NOT_SUPPORTED, store,
                     OLESTR(" was switched to write-ahead logging, a journal mode this system does not use; it is ")
                         OLESTR("left as it is."));
}

// Not ERROR_FILE_NOT_FOUND: that is what Item answers for a name no rule has,
// and a caller must be able to tell a missing rule from a store it cannot
// reach by the code alone. ERROR_CANT_RESOLVE_FILENAME, Windows' code for a
// link it cannot follow to a file, which the POSIX platform has no name for.
void ThrowDanglingLink(const StoreName& store) {
  throw StoreFailure(CantResolveFileName, store,
                     OLESTR(" is a symbolic link to a file that does not exist; a store is neither read nor ")
                         OLESTR("created through such a link."));
}

EFirewallFailure CorruptedStore(const StoreName& store) {
  return StoreFailure(ERROR_FILE_CORRUPT, store, OLESTR(" is corrupted and unreadable."));
}

OleString DamagedStoreText(const StoreName& store) {
  return AboutStore(store, OLESTR(" is damaged: "));
}

EFirewallFailure StoreDamage(OleString description) {
  return EFirewallFailure(HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT), std::move(description));
}

void ThrowForSqlite(const StoreName& store, const SqliteError& error) {
  throw FailureForSqlite(store, error);
}

EFirewallFailure FailureForSqlite(const StoreName& store, const SqliteError& error) {
  switch (error.PrimaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StoreFailure(ERROR_SHARING_VIOLATION, store, OLESTR(" is in use by another process."));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return CorruptedStore(store);
    case SQLITE_FULL:
      return DiskFull(store);
    case SQLITE_NOMEM:
      return EFirewallFailure(E_OUTOFMEMORY);
    default:
      break;
  }
  switch (error.Code()) {
    case SQLITE_READONLY_ROLLBACK:
      // Rolled back, and left again by the next change, each time the store
      // was read: not a missing right.
      return StoreFailure(ERROR_SHARING_VIOLATION, store,
                          OLESTR(" is in use by other processes that keep stopping in the middle of their changes."));
    case SQLITE_READONLY_DBMOVED:
      return EFirewallFailure(E_FAIL, AboutStore(store, OLESTR(" was moved or replaced by another process while ")
                                                               OLESTR("in use.")));
    default:
      break;
  }
  // What the system said when SQLite could not open, read or write the file
  // names the cause better than SQLite's own code.
  if (error.SystemError() != 0) return FailureForSystemError(store, error.SystemError());
  switch (error.PrimaryCode()) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return EFirewallFailure(E_ACCESSDENIED);
    default:
      return EFirewallFailure(E_FAIL, AboutStore(store, OLESTR(" cannot be used: ")) +
                                          FromUtf8(error.what()) + OLESTR("."));
  }
}
