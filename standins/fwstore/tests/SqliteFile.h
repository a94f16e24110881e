// Makes SQLite files for the tests: another program's database, a store
// whose format is newer than ours, and the result of PRAGMA integrity_check.
// (posix/InterruptedChange.h leaves a change interrupted by a crash.)
#pragma once

#include <string>

#include "fwstore/testing/DamagedPage.h"
#include "fwstore/testing/StoreSql.h"

// Rules "rule <first>" to "rule 3000", written into the store by another
// program: past the objects, with every other value the rule table's default.
void AddRulesFromOutside(const std::string& path, long first);

// A store of 3,000 rules whose second half of pages is overwritten, so that
// a walk meets the damage only part of the way through. Fails the test
// (ASSERT) when the store came out too small for that.
void MakeStoreDamagedHalfWay(const std::string& path);

// Holds the store's exclusive lock, as a process in the middle of a long
// change would, until destroyed.
class HeldStoreLock {
 public:
  explicit HeldStoreLock(const std::string& path);
  ~HeldStoreLock();

 private:
  Database database_;
};
