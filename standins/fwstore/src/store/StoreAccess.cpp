#include "StoreAccess.h"

#include "../sqlite/Transaction.h"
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
Database OpenConnection(const StoreCreationCalls& calls, const std::string& fileName, int flags) {
  try {
    // A connection lives within one call on one thread, so SQLite's own
    // locking of every call would only cost time.
    Database database = calls.OpenDatabase(fileName, flags | SQLITE_OPEN_NOMUTEX);
    database.SetBusyTimeout(BusyTimeout);
    return database;
  } catch (const SqliteError& error) {
    if (error.PrimaryCode() == SQLITE_CANTOPEN && MeansNoSuchFile(error.SystemError())) ThrowGone(fileName);
    throw;
  }
}

Database OpenConnection(const std::string& fileName, int flags) {
  return OpenConnection(SystemCreationCalls(), fileName, flags);
}

void RequireNotForeign(const std::string& fileName, HeaderKind header) {
  if (header == HeaderKind::Foreign) ThrowNotAStore(fileName);
  if (header == HeaderKind::Newer) ThrowNewerStore(fileName);
  // Such a store can only be read by someone able to create its -shm file
  // beside it, and its last changes may lie in a -wal file beside it.
  if (header == HeaderKind::WriteAheadLog) ThrowWriteAheadLog(fileName);
}

void RequireOurs(const std::string& fileName, StoreKind kind) {
  if (kind == StoreKind::Newer) ThrowNewerStore(fileName);
  if (kind != StoreKind::Ours) ThrowNotAStore(fileName);
}

// A process that died in the middle of a change leaves a journal that only a
// connection able to write can roll back; the header already showed the file
// is ours, so opening it for writing changes nothing but that recovery.
Database OpenRecovering(const std::string& fileName) {
  if (!MayWriteStore(fileName))
    throw EFirewallFailure(E_ACCESSDENIED, OLESTR("The firewall rule store \"") + FromUtf8(fileName) +
                                               OLESTR("\" was left in the middle of a change; a user allowed to change it ")
                                               OLESTR("must open it before it can be read."));
  Database recovering = OpenConnection(fileName, SQLITE_OPEN_READWRITE);
  RequireOurs(fileName, ClassifyStore(recovering));
  return recovering;
}

Database OpenForReading(const std::string& fileName) {
  Database database = OpenConnection(fileName, SQLITE_OPEN_READONLY);
  try {
    RequireOurs(fileName, ClassifyStore(database));
    return database;
  } catch (const SqliteError& error) {
    if (!IsHotJournal(error)) throw;
  }
  return OpenRecovering(fileName);
}

}  // namespace

bool IsHotJournal(const SqliteError& error) {
  return error.Code() == SQLITE_READONLY_ROLLBACK;
}

bool ReadStoreAsItIs(const std::string& fileName, const std::function<void(const Database&)>& read) {
  const HeaderKind header = InspectStoreHeader(fileName);
  if (header == HeaderKind::Missing || header == HeaderKind::Empty) return false;
  RequireNotForeign(fileName, header);
  RequirePathWithinSqliteLimit(fileName, false);
  try {
    for (int attempt = 1;; ++attempt) {
      try {
        read(OpenForReading(fileName));
        return true;
      } catch (const SqliteError& error) {
        // A writer killed after the store was opened but before `read` took
        // its lock leaves a journal as hot as one found at the open, and
        // `read` has read nothing yet: a hot journal is met only where a
        // read takes its lock, before its first row.
        if (!IsHotJournal(error) || attempt == RecoveryAttempts) throw;
      }
      // Rolled back by a connection able to write, then read afresh.
      OpenRecovering(fileName);
    }
  } catch (const SqliteError& error) {
    ThrowForSqlite(fileName, error);
  }
}

bool ReadStore(const std::string& fileName, const std::function<void(const Database&)>& read) {
  return ReadStoreAsItIs(fileName, [&](const Database& database) {
    StoredProfileTypes(fileName, database);
    read(database);
  });
}

// A walk's connection reads, in blocks, for as long as the walk lasts; one
// that could write might roll a journal that belongs to another file (the
// store replaced meanwhile) back into this one.
std::optional<Database> OpenStoreForWalk(const std::string& fileName) {
  const HeaderKind header = InspectStoreHeader(fileName);
  if (header == HeaderKind::Missing || header == HeaderKind::Empty) return std::nullopt;
  RequireNotForeign(fileName, header);
  RequirePathWithinSqliteLimit(fileName, false);
  try {
    Database database = OpenForReading(fileName);
    if (!sqlite3_db_readonly(database.Handle(), "main")) {
      database = OpenConnection(fileName, SQLITE_OPEN_READONLY);
      RequireOurs(fileName, ClassifyStore(database));
    }
    StoredProfileTypes(fileName, database);
    return database;
  } catch (const SqliteError& error) {
    ThrowForSqlite(fileName, error);
  }
}

namespace {

// One change, in one transaction, laying out the tables first when the
// database is still blank.
void WriteChange(const std::string& fileName, Database& database, StoreChange what,
                 const std::function<void(Database&)>& change) {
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
      ThrowNewerStore(fileName);
    case StoreKind::Ours:
      before = RequireSoundStructure(fileName, database);
      if (what != StoreChange::Settings) StoredProfileTypes(fileName, database);
      break;
    default:
      ThrowNotAStore(fileName);
  }
  const sqlite3_int64 changesBefore = sqlite3_total_changes64(database.Handle());
  change(database);
  const bool wrote = sqlite3_total_changes64(database.Handle()) != changesBefore;
  transaction.Commit();
  if (before) RememberOwnChange(fileName, database, *before, wrote);
}

// Another process may create the store between the look and the creation;
// the change then goes into that store, looked at afresh.
constexpr int CreationAttempts = 3;

}  // namespace

void ChangeStore(const std::string& fileName, bool createIfMissing, StoreChange what,
                 const std::function<void(Database&)>& change) {
  ChangeStore(SystemCreationCalls(), fileName, createIfMissing, what, change);
}

void ChangeStore(const StoreCreationCalls& calls, const std::string& fileName, bool createIfMissing,
                 StoreChange what, const std::function<void(Database&)>& change) {
  const auto write = [&](Database& database) { WriteChange(fileName, database, what, change); };
  for (int attempt = 1;; ++attempt) {
    const bool exists = IsStoreFileThere(fileName);
    if (exists || createIfMissing) RequirePathWithinSqliteLimit(fileName, !exists);
    try {
      if (!exists) {
        RequireWriteAccess(fileName, false);
        if (!createIfMissing) return;
        if (CreateStore(calls, fileName, write)) return;
        if (attempt == CreationAttempts) throw CannotOpen(fileName, OLESTR("File exists"));
        continue;
      }
      // The file is opened once, by the connection that changes it. SQLite
      // reads nothing of it before the change's first statement, and where
      // this process may not write the file it opens it read-only: what the
      // file is, is known (and a file that is not ours refused) before the
      // rights are asked for and before anything is written.
      Database database = OpenConnection(calls, fileName, SQLITE_OPEN_READWRITE);
      RequireNotForeign(fileName, InspectStoreHeader(database));
      RequireWriteAccess(fileName, true);
      write(database);
      return;
    } catch (const SqliteError& error) {
      ThrowForSqlite(fileName, error);
    }
  }
}
