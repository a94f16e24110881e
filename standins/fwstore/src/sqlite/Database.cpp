#include "Database.h"

#include <cstdint>
#include <functional>
#include <random>
#include <thread>

#include "SqliteError.h"
#include "ThisProcess.h"

namespace {

// SQLite keeps the errno of the last failing open, read or write, but only
// sets it for those failures, so it means something only with their codes.
int SystemErrorOf(sqlite3* connection, int code) noexcept {
  const int primary = code & 0xFF;
  return connection && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) ? sqlite3_system_errno(connection) : 0;
}

}  // namespace

Database Database::Open(const std::string& fileName, int flags) {
  Unique<SqliteConnectionTraits> connection;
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

// SQLite's own busy timeout sleeps ever longer, up to 100 ms a time, so a
// writer waiting on another that changes the store in a tight loop almost
// never finds the lock free and times out. Short sleeps of random length
// give every waiter a fair chance.
int Database::OnBusy(void* state, int attempts) noexcept {
  auto& wait = *static_cast<BusyWait*>(state);
  const auto now = std::chrono::steady_clock::now();
  if (attempts == 0) wait.deadline = now + wait.timeout;
  if (now >= wait.deadline) return 0;
  // Seeded on a thread's first wait, not for every connection (most never
  // wait), and from what differs between waiters rather than from a random
  // device, which is slow to open and may throw.
  thread_local std::minstd_rand random{static_cast<std::minstd_rand::result_type>(
      static_cast<std::uint64_t>(now.time_since_epoch().count()) ^ (ThisProcessId() << 20) ^
      std::hash<std::thread::id>{}(std::this_thread::get_id()))};
  std::this_thread::sleep_for(std::chrono::microseconds(100 + random() % 1900));
  return 1;
}

void Database::SetBusyTimeout(std::chrono::milliseconds timeout) {
  busyWait_ = std::make_unique<BusyWait>();
  busyWait_->timeout = timeout;
  const int rc = sqlite3_busy_handler(Handle(), &Database::OnBusy, busyWait_.get());
  if (rc != SQLITE_OK) Fail(rc);
}

void Database::Fail(int code) const {
  throw SqliteError(code, sqlite3_errmsg(Handle()), SystemErrorOf(Handle(), code));
}
