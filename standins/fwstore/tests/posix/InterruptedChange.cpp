#include "InterruptedChange.h"

#include <sqlite3.h>

#include "ChildProcess.h"
#include "fwstore/testing/RuleRows.h"

void LeaveInterruptedChange(const std::string& path) {
  RunForked([&path](int) {
    sqlite3* db = nullptr;  // deliberately never closed: the process dies holding it
    sqlite3_open(path.c_str(), &db);
    // A one-page cache makes SQLite write changed pages into the file
    // before the commit, which is what makes the journal hot.
    const std::string sql = "PRAGMA cache_size = 1; BEGIN IMMEDIATE;" +
                            RuleRows(2000).Set(RuleText::Name, "'uncommitted ' || i").Sql();
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    return 0;
  });
}
