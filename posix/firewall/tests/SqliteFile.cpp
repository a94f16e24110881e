#include "SqliteFile.h"

#include <filesystem>
#include <stdexcept>

#include <sqlite3.h>

#include "ole/Unique.h"

namespace {

struct ConnectionTraits {
  using type = sqlite3*;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& db) noexcept { sqlite3_close_v2(db); }
};
struct StatementTraits {
  using type = sqlite3_stmt*;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& s) noexcept { sqlite3_finalize(s); }
};

Unique<ConnectionTraits> Open(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  Unique<ConnectionTraits> db;
  if (sqlite3_open(path.c_str(), db.put()) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db.get()));
  return db;
}

}  // namespace

void RunSql(const std::string& path, const std::string& sql) {
  const auto db = Open(path);
  if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db.get()));
}

std::string QuerySql(const std::string& path, const std::string& sql) {
  const auto db = Open(path);
  Unique<StatementTraits> statement;
  if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, statement.put(), nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db.get()));
  if (sqlite3_step(statement.get()) != SQLITE_ROW) return {};
  const unsigned char* text = sqlite3_column_text(statement.get(), 0);
  return text ? reinterpret_cast<const char*>(text) : "";
}
