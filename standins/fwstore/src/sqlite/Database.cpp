#include "Database.h"

#include "SqliteError.h"

namespace {

// SQLite keeps the errno of the last failing open, read or write, but only
// sets it for those failures, so it means something only with their codes.
int SystemErrorOf(sqlite3* connection, int code) noexcept {
  const int primary = code & 0xFF;
  return connection && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) ? sqlite3_system_errno(connection) : 0;
}

}  // namespace

Database Database::Open(const std::string& fileName, int flags) {
  Connection connection;
  const int rc = sqlite3_open_v2(fileName.c_str(), connection.put(), flags, nullptr);
  if (rc != SQLITE_OK) {
    // The handle (if any) still describes the failure; it is closed with `connection`.
    const std::string message = connection.get() ? sqlite3_errmsg(connection.get()) : sqlite3_errstr(rc);
    const int code = connection.get() ? sqlite3_extended_errcode(connection.get()) : rc;
    throw SqliteError(code, message, SystemErrorOf(connection.get(), code));
  }
  sqlite3_extended_result_codes(connection.get(), 1);
  return Database(std::move(connection));
}

void Database::Execute(const char* sql) {
  const int rc = sqlite3_exec(Handle(), sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(rc);
}

void Database::SetBusyTimeout(int milliseconds) {
  const int rc = sqlite3_busy_timeout(Handle(), milliseconds);
  if (rc != SQLITE_OK) Fail(rc);
}

void Database::Fail(int code) const {
  throw SqliteError(code, sqlite3_errmsg(Handle()), SystemErrorOf(Handle(), code));
}
