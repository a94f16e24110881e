/*
 * Moves values into and out of one prepared SQLite statement: parameters are bound, Step()
 * advances to a row, and the column readers look at that row. Failure codes go to Database::Fail,
 * which throws, except in TryReset(), which hands its code back. The statement keeps a reference
 * to its Database, so that object must outlive it.
 */
#include "Statement.h"

#include <limits>
#include <string>

#include "SqliteError.h"

Statement::Statement(const Database& database, const char* sql) : database_(database) {
  const int rc = sqlite3_prepare_v2(database.Handle(), sql, -1, statement_.put(), nullptr);
  if (rc != SQLITE_OK) database_.Fail(rc);
}

void Statement::Bind(int parameter, std::int64_t value) {
  const int rc = sqlite3_bind_int64(statement_.get(), parameter, value);
  if (rc != SQLITE_OK) database_.Fail(rc);
}

void Statement::Bind(int parameter, const std::optional<OleString>& text) {
  int rc;
  if (!text) {
    rc = sqlite3_bind_null(statement_.get(), parameter);
  } else {
    // SQLite takes the length in bytes as an int, so it is checked before the cast: with 2-byte
    // units, 1073741823 of them (2147483646 bytes) pass and one more is refused.
    const std::size_t bytes = text->size() * sizeof(OLECHAR);
    if (bytes > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw SqliteError(SQLITE_TOOBIG, "text too long");
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's string may go
    // before the statement runs.
    rc = sqlite3_bind_text16(statement_.get(), parameter, text->data(), static_cast<int>(bytes), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) database_.Fail(rc);
}

bool Statement::Step() {
  const int rc = sqlite3_step(statement_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  database_.Fail(rc);
}

void Statement::Run() {
  if (Step()) throw SqliteError(SQLITE_MISUSE, std::string("a command yielded a row: ") + sqlite3_sql(statement_.get()));
}

// Bindings survive a reset: a parameter not bound again keeps its former value.
int Statement::TryReset() noexcept {
  return sqlite3_reset(statement_.get());
}

int Statement::ColumnCount() const noexcept { return sqlite3_column_count(statement_.get()); }

const char* Statement::ColumnName(int column) const noexcept {
  return sqlite3_column_name(statement_.get(), column);
}

int Statement::ColumnType(int column) const {
  return sqlite3_column_type(statement_.get(), column);
}

std::int64_t Statement::ColumnInt64(int column) const {
  return sqlite3_column_int64(statement_.get(), column);
}

std::optional<OleStringView> Statement::ColumnTextView(int column) const {
  if (sqlite3_column_type(statement_.get(), column) == SQLITE_NULL) return std::nullopt;
  return ColumnTextViewOf(column);
}

OleStringView Statement::ColumnTextViewOf(int column) const {
  const void* text = sqlite3_column_text16(statement_.get(), column);
  // Asked after the text, so that it counts the bytes of the UTF-16 form; 8 bytes become a view of
  // 4 units.
  const int bytes = sqlite3_column_bytes16(statement_.get(), column);
  if (!text) {
    // An empty text, or no memory for the conversion.
    if (sqlite3_errcode(database_.Handle()) == SQLITE_NOMEM) database_.Fail(SQLITE_NOMEM);
    return OleStringView();
  }
  return OleStringView(static_cast<const OLECHAR*>(text), static_cast<std::size_t>(bytes) / sizeof(OLECHAR));
}
