// Makes SQLite files for the tests: another program's database, a store
// whose format is newer than ours, and the result of PRAGMA integrity_check.
#pragma once

#include <memory>
#include <string>

// Runs SQL on a file (creating it and its folder), outside the store's own code.
void RunSql(const std::string& path, const std::string& sql);
// The first column of the first row.
std::string QuerySql(const std::string& path, const std::string& sql);

// Starts a change of the store in a child process that dies before it
// commits, leaving the rollback journal a crash leaves (the change's pages
// already partly written into the file).
void LeaveInterruptedChange(const std::string& path);

// Holds the store's exclusive lock, as a process in the middle of a long
// change would, until destroyed.
class HeldStoreLock {
 public:
  explicit HeldStoreLock(const std::string& path);
  ~HeldStoreLock();

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};
