// A prepared statement, finalised by its owner on every path. Values are
// bound as parameters, text as UTF-16 exactly as the program holds it.
#pragma once

#include <cstdint>
#include <optional>

#include <sqlite3.h>

#include "Database.h"
#include "base/Unique.h"
#include "base/Utf16.h"

class Statement {
 public:
  // Throws SqliteError.
  Statement(const Database& database, const char* sql);

  // Parameters count from 1, as in SQL.
  void Bind(int parameter, std::int64_t value);
  // An empty optional binds NULL.
  void Bind(int parameter, const std::optional<OleString>& text);

  // True while a row is available; false when done. Throws SqliteError.
  bool Step();
  // Runs a statement that is a command: one that yields a row was meant to
  // be read, and throws SqliteError (SQLITE_MISUSE) rather than lose it.
  void Run();
  // Ends the statement's read (and the lock SQLite holds for it), so that it
  // can run again with new parameters, where nothing may be thrown (an end
  // of read on every path): SQLite's code, SQLITE_OK or the last step's
  // failure.
  int TryReset() noexcept;

  // How many columns a row has, and each one's name as the query gives it.
  int ColumnCount() const noexcept;
  const char* ColumnName(int column) const noexcept;
  // Columns count from 0. SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT,
  // SQLITE_BLOB or SQLITE_NULL: what the row holds, before any conversion.
  int ColumnType(int column) const;
  // Only for a column that holds an integer: other values would be converted.
  std::int64_t ColumnInt64(int column) const;
  // The text of a column, NULL as none, valid until the statement steps
  // again.
  std::optional<OleStringView> ColumnTextView(int column) const;
  // The same for a column whose type the caller has read already (any but
  // SQLITE_NULL), so that a row's walk asks for each type once.
  OleStringView ColumnTextViewOf(int column) const;

 private:
  const Database& database_;
  UniqueAny<sqlite3_stmt*, &sqlite3_finalize> statement_;
};
