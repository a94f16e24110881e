// A write transaction: BEGIN IMMEDIATE takes the write lock at once (so two
// writers never deadlock upgrading a read lock), and the change is rolled
// back unless Commit() succeeded.
#pragma once

#include "Database.h"

class Transaction {
 public:
  explicit Transaction(Database& database);  // throws SqliteError
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();  // throws SqliteError; the destructor then rolls back

 private:
  Database& database_;
  bool committed_ = false;
};
