#include "Transaction.h"

Transaction::Transaction(Database& database) : database_(database) {
  database_.Execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  // SQLite may already have rolled back by itself (after a full disk, say);
  // a second ROLLBACK would only fail.
  if (!committed_ && !sqlite3_get_autocommit(database_.Handle()))
    sqlite3_exec(database_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
  database_.Execute("COMMIT");
  committed_ = true;
}
