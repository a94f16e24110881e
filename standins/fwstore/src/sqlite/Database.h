// An open SQLite connection, closed by its owner on every path.
#pragma once

#include <string>

#include <sqlite3.h>

#include "base/Unique.h"

class Database {
 public:
  // sqlite3_open_v2 with extended result codes on. Throws SqliteError.
  static Database Open(const std::string& fileName, int flags);

  // Runs constant SQL that returns no rows we need. Throws SqliteError.
  void Execute(const char* sql);
  // Waits up to `milliseconds` for a lock another connection holds (SQLite's
  // busy timeout), then fails with SQLITE_BUSY.
  void SetBusyTimeout(int milliseconds);

  sqlite3* Handle() const noexcept { return connection_.get(); }
  // Throws the connection's current error as a SqliteError.
  [[noreturn]] void Fail(int code) const;

 private:
  using Connection = UniqueAny<sqlite3*, &sqlite3_close_v2>;
  explicit Database(Connection connection) : connection_(std::move(connection)) {}
  Connection connection_;
};
