#include "SqliteFile.h"

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "StoreFixture.h"
#include "base/Unique.h"
#include "fwstore/RuleStore.h"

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

void MakeStoreDamagedHalfWay(const std::string& path) {
  RuleStore(path).SetCurrentProfileTypes(2);
  RunSql(path,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
         " INSERT INTO rules (name, description, protocol, direction, action, profiles, enabled, edge_traversal)"
         " SELECT 'rule ' || i, printf('%.200c', 'x'), 256, 1, 1, 2147483647, 0, 0 FROM n;");
  std::string bytes = FileBytes(path);
  const std::size_t pages = bytes.size() / 4096;
  ASSERT_GT(pages, 100u);
  const std::size_t from = (pages / 2) * 4096;
  bytes.replace(from, bytes.size() - from, std::string(bytes.size() - from, '\x5A'));
  WriteFileBytes(path, bytes);
}

struct HeldStoreLock::Connection {
  Unique<ConnectionTraits> db;
};

HeldStoreLock::HeldStoreLock(const std::string& path) : connection_(new Connection{Open(path)}) {
  if (sqlite3_exec(connection_->db.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(connection_->db.get()));
}

HeldStoreLock::~HeldStoreLock() {
  sqlite3_exec(connection_->db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}
