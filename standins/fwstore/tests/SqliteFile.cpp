/*
 * Prepares store files by SQL, by raw bytes and by an open transaction, so that tests can meet
 * rows, damage and locks that RuleStore itself would not produce.
 */
#include "SqliteFile.h"

#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "fwstore/RuleStore.h"
#include "fwstore/testing/RuleRows.h"

void AddRulesFromOutside(const std::string& path, long first) {
  // Both ends count: first = 2991 gives 3000 - 2991 + 1 = 10 rows.
  RuleRows(3000 - first + 1, first).Set(RuleText::Name, "'rule ' || i").InsertInto(path);
}

void MakeStoreDamagedHalfWay(const std::string& path) {
  RuleStore(path).SetCurrentProfileTypes(2);
  RuleRows(3000).Set(RuleText::Name, "'rule ' || i").Set(RuleText::Description, "printf('%.200c', 'x')").InsertInto(path);
  std::string bytes = FileBytes(path);
  const std::size_t pages = bytes.size() / 4096;
  ASSERT_GT(pages, 100u);
  // Rounds down to a page boundary: of 201 pages, 100 * 4096 = 409600 bytes stay intact.
  const std::size_t from = (pages / 2) * 4096;
  bytes.replace(from, bytes.size() - from, std::string(bytes.size() - from, '\x5A'));
  WriteFileBytes(path, bytes);
}

HeldStoreLock::HeldStoreLock(const std::string& path) : database_(OpenSqlFile(path)) {
  database_.Execute("BEGIN EXCLUSIVE");
}

HeldStoreLock::~HeldStoreLock() {
  // Closing the connection ends the transaction too; this says so at once.
  sqlite3_exec(database_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}
