#include "InterruptedChange.h"

#include <sqlite3.h>

#include "ChildProcess.h"

void LeaveInterruptedChange(const std::string& path) {
  RunForked([&path](int) {
    sqlite3* db = nullptr;  // deliberately never closed: the process dies holding it
    sqlite3_open(path.c_str(), &db);
    // A one-page cache makes SQLite write changed pages into the file
    // before the commit, which is what makes the journal hot.
    sqlite3_exec(db,
                 "PRAGMA cache_size = 1; BEGIN IMMEDIATE;"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                 " INSERT INTO rules (name, protocol, direction, action, profiles, enabled, edge_traversal)"
                 " SELECT 'uncommitted ' || i, 256, 1, 1, 2147483647, 0, 0 FROM n;",
                 nullptr, nullptr, nullptr);
    return 0;
  });
}
