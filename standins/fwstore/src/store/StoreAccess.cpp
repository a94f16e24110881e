// The life cycle of the store file, in one place.
//
// A read:
//   1. look at the file (LookAtStoreFile): nothing there, or no bytes, is an
//      empty store, and nothing is opened;
//   2. open it read-only through SQLite, which opens the file once;
//   3. check that it is ours: its header through that open file, before
//      SQLite reads anything, then its tables (and its settings);
//   4. read.
//   A writer killed part of the way through its change leaves its journal;
//   SQLite rolls it back only on a connection that may write, so a reader
//   who may change the store opens it read-write instead, once, and any
//   other reader is told what it met.
//
// A change:
//   1. look at the file, as a read does;
//   2. check the caller's rights (E_ACCESSDENIED otherwise);
//   3. make the folder, where the store is missing;
//   4. open the file read-write through SQLite, which creates it where it is
//      missing (0644 less the umask);
//   5. check that it is ours, by its header, before SQLite reads anything;
//   6. BEGIN IMMEDIATE: the write lock, held to the end;
//   7. lay out the schema where the file is blank, or else check its tables
//      and its whole structure (PRAGMA quick_check), inside the transaction,
//      so that no page another process damaged or replaced since the last
//      change is written through;
//   8. run the change, and commit.
//   Two processes that make a missing store at once both get the one file:
//   the first transaction lays it out, the second finds it laid out. A lock
//   another process holds is waited on by SQLite's busy timeout.
//
// A walk opens the file once, as a read does, and keeps that connection to
// its end (RuleWalk.cpp).
#include "StoreAccess.h"

#include <string>
#include <vector>

#include "../sqlite/Statement.h"
#include "../sqlite/Transaction.h"
#include "StoreFailures.h"
#include "StoreFile.h"
#include "StoreHeader.h"
#include "StoreRights.h"
#include "StoreSchema.h"
#include "StoreSettings.h"

namespace {

// Long enough to ride out another process's change, short enough that a
// store held by a stuck process is reported rather than waited on forever.
constexpr int BusyTimeoutMs = 5000;

// The journal's name is the file's full path and "-journal".
constexpr int JournalSuffix = sizeof("-journal") - 1;

// SQLite refuses to open a file whose full path, with "-journal" added,
// would pass its VFS's limit, as "unable to open database file" with no
// error of the system's: the one open failure that says its cause this way.
bool PathTooLongForSqlite(const StoreName& store) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  if (!vfs) return false;
  // Room for a path longer than the limit, so that it is measured rather
  // than cut off (Windows' VFS cuts it off at the room it is given).
  std::vector<char> full(static_cast<std::size_t>(vfs->mxPathname) + store.Path().size() + 2, '\0');
  const int rc = vfs->xFullPathname(vfs, store.Path().c_str(), static_cast<int>(full.size()), full.data());
  const std::size_t length = rc == SQLITE_OK || rc == SQLITE_OK_SYMLINK ? std::string(full.data()).size()
                                                                         : store.Path().size();
  return length + JournalSuffix > static_cast<std::size_t>(vfs->mxPathname);
}

[[noreturn]] void ThrowPathTooLongForSqlite(const StoreName& store) {
  const int limit = sqlite3_vfs_find(nullptr)->mxPathname - JournalSuffix;
  const OleString what =
      OLESTR(" cannot be opened. The filename or extension is too long. SQLite opens a file whose full path is at most ") +
      FromUtf8(std::to_string(limit)) + OLESTR(" bytes long.");
  throw StoreFailure(ERROR_FILENAME_EXCED_RANGE, store, what.c_str());
}

StoreConnection Open(const StoreName& store, int flags) {
  try {
    // A connection lives within one call on one thread, so SQLite's own
    // locking of every call would only cost time.
    StoreConnection database(store, Database::Open(store.Path(), flags | SQLITE_OPEN_NOMUTEX));
    database.SetBusyTimeout(BusyTimeoutMs);
    return database;
  } catch (const SqliteError& error) {
    if (error.PrimaryCode() == SQLITE_CANTOPEN && PathTooLongForSqlite(store)) ThrowPathTooLongForSqlite(store);
    throw;
  }
}

bool IsGone(const SqliteError& error) {
  return error.PrimaryCode() == SQLITE_CANTOPEN && MeansNoSuchFile(error.SystemError());
}

void RequireNotForeign(const StoreConnection& database) {
  switch (InspectStoreHeader(database)) {
    case HeaderKind::Foreign:
      ThrowNotAStore(database.Name());
    case HeaderKind::Newer:
      ThrowNewerStore(database.Name());
    case HeaderKind::WriteAheadLog:
      // Such a store can only be read by someone able to create its -shm
      // file beside it, and its last changes may lie in a -wal file.
      ThrowWriteAheadLog(database.Name());
    default:
      break;
  }
}

void RequireOurs(const StoreConnection& database) {
  const StoreKind kind = ClassifyStore(database);
  if (kind == StoreKind::Newer) ThrowNewerStore(database.Name());
  if (kind != StoreKind::Ours) ThrowNotAStore(database.Name());
}

bool IsHotJournal(const SqliteError& error) {
  return error.Code() == SQLITE_READONLY_ROLLBACK;
}

// Steps 2 and 3 of a read; nothing where the file went between the look and
// the open (it reads as the empty store it now is).
std::optional<StoreConnection> OpenForReading(const StoreName& store) {
  try {
    StoreConnection database = Open(store, SQLITE_OPEN_READONLY);
    RequireNotForeign(database);
    try {
      RequireOurs(database);
      return database;
    } catch (const SqliteError& error) {
      if (!IsHotJournal(error)) throw;
    }
    if (!MayWriteStore(store.Path())) ThrowLeftInMidChange(store);
    StoreConnection recovering = Open(store, SQLITE_OPEN_READWRITE);
    RequireOurs(recovering);
    return recovering;
  } catch (const SqliteError& error) {
    if (IsGone(error)) return std::nullopt;
    ThrowForSqlite(store, error);
  }
}

// Step 7 of a change: any finding but "ok" is damage the change must not
// write into.
void RequireSoundStructure(const StoreConnection& database) {
  Statement check(database, "PRAGMA quick_check(1)");
  if (!check.Step()) return;
  const std::optional<OleStringView> finding = check.ColumnTextView(0);
  if (!finding || *finding != OleStringView(OLESTR("ok"))) throw CorruptedStore(database.Name());
}

// Steps 6 to 8.
void WriteChange(StoreConnection& database, StoreChange what, const std::function<void(StoreConnection&)>& change) {
  // Rollback journal rather than WAL: a WAL database can only be read by
  // someone able to create its -shm file beside it, and any user may read
  // the firewall's rules. FULL syncs the journal's folder too, so a change
  // that reported success survives a power cut.
  database.Execute("PRAGMA encoding = 'UTF-16le'; PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;");
  Transaction transaction(database);
  switch (ClassifyStore(database)) {
    case StoreKind::Blank:
      CreateStoreSchema(database);
      break;
    case StoreKind::Newer:
      ThrowNewerStore(database.Name());
    case StoreKind::Ours:
      RequireSoundStructure(database);
      if (what != StoreChange::Settings) StoredProfileTypes(database);
      break;
    default:
      ThrowNotAStore(database.Name());
  }
  change(database);
  transaction.Commit();
}

}  // namespace

bool ReadStoreAsItIs(const StoreName& store, const std::function<void(const StoreConnection&)>& read) {
  if (LookAtStoreFile(store) != StoreFileLook::There) return false;
  std::optional<StoreConnection> database = OpenForReading(store);
  if (!database) return false;
  try {
    read(*database);
    return true;
  } catch (const SqliteError& error) {
    ThrowForSqlite(store, error);
  }
}

bool ReadStore(const StoreName& store, const std::function<void(const StoreConnection&)>& read) {
  return ReadStoreAsItIs(store, [&](const StoreConnection& database) {
    StoredProfileTypes(database);
    read(database);
  });
}

std::optional<StoreConnection> OpenStoreForWalk(const StoreName& store) {
  if (LookAtStoreFile(store) != StoreFileLook::There) return std::nullopt;
  std::optional<StoreConnection> database = OpenForReading(store);
  try {
    if (database) StoredProfileTypes(*database);
  } catch (const SqliteError& error) {
    ThrowForSqlite(store, error);
  }
  return database;
}

void ChangeStore(const StoreName& store, bool createIfMissing, StoreChange what,
                 const std::function<void(StoreConnection&)>& change) {
  const bool missing = LookAtStoreFile(store) == StoreFileLook::Missing;
  RequireWriteAccess(store, !missing);
  if (missing && !createIfMissing) return;
  if (missing) MakeStoreFolder(store);
  try {
    StoreConnection database = Open(store, SQLITE_OPEN_READWRITE | (createIfMissing ? SQLITE_OPEN_CREATE : 0));
    RequireNotForeign(database);
    WriteChange(database, what, change);
  } catch (const SqliteError& error) {
    // Removed between the look and the open: as missing at the look.
    if (!createIfMissing && IsGone(error)) return;
    ThrowForSqlite(store, error);
  }
}
