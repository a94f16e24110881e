// How the store's failures reach the caller: with the code Windows reports
// for the same condition, and a description that names the store file and
// the cause. Only missing rights ("Access is denied.") and missing memory keep
// the system's own text, as the firewall gives them.
#pragma once

#include <string>

#include "../sqlite/SqliteError.h"
#include "fwstore/EFirewallFailure.h"
#include "fwstore/StoreName.h"

// Windows' code for a link it cannot follow to a file, which the POSIX
// platform has no name for.
inline constexpr DWORD CantResolveFileName = 1921;  // ERROR_CANT_RESOLVE_FILENAME

// HRESULT_FROM_WIN32(win32Error), described as the store's name in quotes
// followed by `what`.
EFirewallFailure StoreFailure(DWORD win32Error, const StoreName& store, const OLECHAR* what);
// E_FAIL naming the file, for a failure of the platform's file functions
// that no other code fits; `reason` is the platform's text for it.
EFirewallFailure CannotOpen(const StoreName& store, const OleString& reason);
EFirewallFailure DiskFull(const StoreName& store);
// The failure for a code of the platform's own file functions (errno on
// POSIX, GetLastError on Windows), as SQLite keeps it. One definition per
// target (posix/SystemErrors.cpp, windows/SystemErrors.cpp).
EFirewallFailure FailureForSystemError(const StoreName& store, int error);

// Whether a code of the platform's file functions says the file does not
// exist (ENOENT on POSIX, ERROR_FILE_NOT_FOUND on Windows).
bool MeansNoSuchFile(int error) noexcept;

// A store that a process died in the middle of changing, met by a reader
// who may not roll the change back (E_ACCESSDENIED, saying what it met).
[[noreturn]] void ThrowLeftInMidChange(const StoreName& store);
// A file that is not ours: not SQLite, or another program's database.
[[noreturn]] void ThrowNotAStore(const StoreName& store);
// A store of ours written by a later version, which this one must not misread.
[[noreturn]] void ThrowNewerStore(const StoreName& store);
// Anything but a plain file where the store should be; `what` says what it is
// (" is a folder, not a rule store.").
[[noreturn]] void ThrowNotAFile(const StoreName& store, const OLECHAR* what);
// What ThrowNotAFile says of a name that ends in a separator.
extern const OLECHAR EndsInSeparatorText[];
// Our store, switched by another program to write-ahead logging.
[[noreturn]] void ThrowWriteAheadLog(const StoreName& store);
// A symbolic link whose target does not exist: neither read as an empty
// store nor replaced by a new one.
[[noreturn]] void ThrowDanglingLink(const StoreName& store);
// A store whose pages SQLite cannot read as a database: "... is corrupted
// and unreadable." (HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT)).
EFirewallFailure CorruptedStore(const StoreName& store);
// "The firewall rule store "..." is damaged: ", for a description of what in it.
OleString DamagedStoreText(const StoreName& store);
// HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT) with that description, as the
// store's other damage.
EFirewallFailure StoreDamage(OleString description);
[[noreturn]] void ThrowForSqlite(const StoreName& store, const SqliteError& error);
// The same failure, for a caller that must keep it to report later.
EFirewallFailure FailureForSqlite(const StoreName& store, const SqliteError& error);
