/*
 * Each call opens the file afresh and closes it before returning, so no connection is held between
 * calls.
 */
#include "fwstore/testing/StoreSql.h"

#include <filesystem>

Database OpenSqlFile(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no parent folder to make.
  if (!folder.empty()) std::filesystem::create_directories(folder);
  return Database::Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void RunSql(const std::string& path, const std::string& sql) {
  OpenSqlFile(path).Execute(sql.c_str());
}

std::string QuerySql(const std::string& path, const std::string& sql) {
  const Database database = OpenSqlFile(path);
  Statement query(database, sql.c_str());
  if (!query.Step()) return {};
  // A first column without text also comes back empty, just as no row does.
  const auto text = query.ColumnTextView(0);
  return text ? ToUtf8(*text) : std::string();
}
