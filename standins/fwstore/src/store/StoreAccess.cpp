#include "StoreAccess.h"

#include "../sqlite/Transaction.h"
#include "StoreConnection.h"
#include "StoreCreation.h"
#include "StoreFailures.h"
#include "StoreFile.h"
#include "StoreHeader.h"
#include "StorePathLength.h"
#include "StoreRights.h"
#include "StoreSchema.h"
#include "StoreSettings.h"
#include "StoreSoundness.h"

namespace {

// Long enough to ride out another process's change, short enough that a
// store held by a stuck process is reported rather than waited on forever.
constexpr std::chrono::milliseconds BusyTimeout{5000};

// Opens a store that was there when it was looked at: one that is not
// there at the open was removed meanwhile, whatever SQLite makes of it.
StoreConnection OpenConnection(const StoreCreationCalls& calls, const StoreName& store, int flags) {
  try {
    // A connection lives within one call on one thread, so SQLite's own
    // locking of every call would only cost time.
    StoreConnection database(store, calls.OpenDatabase(store.Path(), flags | SQLITE_OPEN_NOMUTEX));
    database.SetBusyTimeout(BusyTimeout);
    return database;
  } catch (const SqliteError& error) {
    if (error.PrimaryCode() == SQLITE_CANTOPEN && MeansNoSuchFile(error.SystemError())) ThrowGone(store);
    throw;
  }
}

StoreConnection OpenConnection(const StoreName& store, int flags) {
  return OpenConnection(SystemCreationCalls(), store, flags);
}

void RequireNotForeign(const StoreName& store, HeaderKind header) {
  if (header == HeaderKind::Foreign) ThrowNotAStore(store);
  if (header == HeaderKind::Newer) ThrowNewerStore(store);
  // Such a store can only be read by someone able to create its -shm file
  // beside it, and its last changes may lie in a -wal file beside it.
  if (header == HeaderKind::WriteAheadLog) ThrowWriteAheadLog(store);
}

void RequireOurs(const StoreConnection& store) {
  const StoreKind kind = ClassifyStore(store);
  if (kind == StoreKind::Newer) ThrowNewerStore(store.Name());
  if (kind != StoreKind::Ours) ThrowNotAStore(store.Name());
}

// A process that died in the middle of a change leaves a journal that only a
// connection able to write can roll back; the header already showed the file
// is ours, so opening it for writing changes nothing but that recovery.
StoreConnection OpenRecovering(const StoreName& store) {
  if (!MayWriteStore(store.Path())) ThrowLeftInMidChange(store);
  StoreConnection recovering = OpenConnection(store, SQLITE_OPEN_READWRITE);
  RequireOurs(recovering);
  return recovering;
}

StoreConnection OpenForReading(const StoreName& store) {
  StoreConnection database = OpenConnection(store, SQLITE_OPEN_READONLY);
  try {
    RequireOurs(database);
    return database;
  } catch (const SqliteError& error) {
    if (!IsHotJournal(error)) throw;
  }
  return OpenRecovering(store);
}

}  // namespace

bool IsHotJournal(const SqliteError& error) {
  return error.Code() == SQLITE_READONLY_ROLLBACK;
}

bool ReadStoreAsItIs(const StoreName& store, const std::function<void(const StoreConnection&)>& read) {
  const HeaderKind header = InspectStoreHeader(store);
  if (header == HeaderKind::Missing || header == HeaderKind::Empty) return false;
  RequireNotForeign(store, header);
  RequirePathWithinSqliteLimit(store, false);
  try {
    for (int attempt = 1;; ++attempt) {
      try {
        read(OpenForReading(store));
        return true;
      } catch (const SqliteError& error) {
        // A writer killed after the store was opened but before `read` took
        // its lock leaves a journal as hot as one found at the open, and
        // `read` has read nothing yet: a hot journal is met only where a
        // read takes its lock, before its first row.
        if (!IsHotJournal(error) || attempt == RecoveryAttempts) throw;
      }
      // Rolled back by a connection able to write, then read afresh.
      OpenRecovering(store);
    }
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

// A walk's connection reads, in blocks, for as long as the walk lasts; one
// that could write might roll a journal that belongs to another file (the
// store replaced meanwhile) back into this one.
std::optional<StoreConnection> OpenStoreForWalk(const StoreName& store) {
  const HeaderKind header = InspectStoreHeader(store);
  if (header == HeaderKind::Missing || header == HeaderKind::Empty) return std::nullopt;
  RequireNotForeign(store, header);
  RequirePathWithinSqliteLimit(store, false);
  try {
    StoreConnection database = OpenForReading(store);
    if (!sqlite3_db_readonly(database.Handle(), "main")) {
      database = OpenConnection(store, SQLITE_OPEN_READONLY);
      RequireOurs(database);
    }
    StoredProfileTypes(database);
    return database;
  } catch (const SqliteError& error) {
    ThrowForSqlite(store, error);
  }
}

namespace {

// One change, in one transaction, laying out the tables first when the
// database is still blank.
void WriteChange(StoreConnection& database, StoreChange what, const std::function<void(StoreConnection&)>& change) {
  // Rollback journal rather than WAL: a WAL store can only be read by
  // someone able to create its -shm file beside it, and any user may read
  // the firewall's rules. FULL syncs the journal's folder too, so a change
  // that reported success survives a power cut.
  database.Execute("PRAGMA encoding = 'UTF-16le'; PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;");
  Transaction transaction(database);
  std::optional<StoreState> before;
  switch (ClassifyStore(database)) {
    case StoreKind::Blank:
      CreateStoreSchema(database);
      break;
    case StoreKind::Newer:
      ThrowNewerStore(database.Name());
    case StoreKind::Ours:
      before = RequireSoundStructure(database);
      if (what != StoreChange::Settings) StoredProfileTypes(database);
      break;
    default:
      ThrowNotAStore(database.Name());
  }
  const sqlite3_int64 changesBefore = sqlite3_total_changes64(database.Handle());
  change(database);
  const bool wrote = sqlite3_total_changes64(database.Handle()) != changesBefore;
  transaction.Commit();
  if (before) RememberOwnChange(database, *before, wrote);
}

// Another process may create the store between the look and the creation;
// the change then goes into that store, looked at afresh.
constexpr int CreationAttempts = 3;

}  // namespace

void ChangeStore(const StoreName& store, bool createIfMissing, StoreChange what,
                 const std::function<void(StoreConnection&)>& change) {
  ChangeStore(SystemCreationCalls(), store, createIfMissing, what, change);
}

void ChangeStore(const StoreCreationCalls& calls, const StoreName& store, bool createIfMissing,
                 StoreChange what, const std::function<void(StoreConnection&)>& change) {
  const auto write = [&](StoreConnection& database) { WriteChange(database, what, change); };
  for (int attempt = 1;; ++attempt) {
    const bool exists = IsStoreFileThere(store);
    if (exists || createIfMissing) RequirePathWithinSqliteLimit(store, !exists);
    try {
      if (!exists) {
        RequireWriteAccess(store, false);
        if (!createIfMissing) return;
        if (CreateStore(calls, store, write)) return;
        if (attempt == CreationAttempts) throw CannotOpen(store, OLESTR("File exists"));
        continue;
      }
      // The file is opened once, by the connection that changes it. SQLite
      // reads nothing of it before the change's first statement, and where
      // this process may not write the file it opens it read-only: what the
      // file is, is known (and a file that is not ours refused) before the
      // rights are asked for and before anything is written.
      StoreConnection database = OpenConnection(calls, store, SQLITE_OPEN_READWRITE);
      RequireNotForeign(store, InspectStoreHeader(database));
      RequireWriteAccess(store, true);
      write(database);
      return;
    } catch (const SqliteError& error) {
      ThrowForSqlite(store, error);
    }
  }
}
