// An open SQLite connection, closed by its owner on every path.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include <sqlite3.h>

#include "base/Unique.h"

struct SqliteConnectionTraits {
  using type = sqlite3*;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& db) noexcept { sqlite3_close_v2(db); }
};

class Database {
 public:
  // sqlite3_open_v2 with extended result codes on. Throws SqliteError.
  static Database Open(const std::string& fileName, int flags);

  // Runs constant SQL that returns no rows we need. Throws SqliteError.
  void Execute(const char* sql);
  // Waits up to `timeout` for a lock another connection holds, then fails
  // with SQLITE_BUSY.
  void SetBusyTimeout(std::chrono::milliseconds timeout);

  sqlite3* Handle() const noexcept { return connection_.get(); }
  // Throws the connection's current error as a SqliteError.
  [[noreturn]] void Fail(int code) const;

 private:
  struct BusyWait {
    std::chrono::milliseconds timeout{};
    std::chrono::steady_clock::time_point deadline{};
  };
  static int OnBusy(void* wait, int attempts) noexcept;

  explicit Database(Unique<SqliteConnectionTraits> connection) : connection_(std::move(connection)) {}
  std::unique_ptr<BusyWait> busyWait_;  // outlives the connection that points to it
  Unique<SqliteConnectionTraits> connection_;
};
