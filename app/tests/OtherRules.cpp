#include "OtherRules.h"

#include <sqlite3.h>

#include <stdexcept>

#include "base/Unique.h"

namespace {

struct ConnectionTraits {
  using type = sqlite3*;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& db) noexcept { sqlite3_close(db); }
};
struct StatementTraits {
  using type = sqlite3_stmt*;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& statement) noexcept { sqlite3_finalize(statement); }
};

void Check(bool done, sqlite3* db) {
  if (!done) throw std::runtime_error(std::string("adding other rules: ") + sqlite3_errmsg(db));
}

}  // namespace

void AddOtherRules(const std::string& file, int count) {
  Unique<ConnectionTraits> db;
  Check(sqlite3_open_v2(file.c_str(), db.put(), SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK, db.get());
  // Values every rule may have: TCP with a port, inbound, allowing, all profiles.
  Unique<StatementTraits> insert;
  Check(sqlite3_prepare_v2(db.get(),
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1)"
                           " INSERT INTO rules (name, description, application_name, grouping, local_ports,"
                           " protocol, direction, action, profiles, enabled, edge_traversal)"
                           " SELECT 'Other rule ' || i, 'Another program''s rule',"
                           " 'C:\\Program Files\\Vendor\\App' || i || '.exe', 'Vendor group ' || (i % 97),"
                           " '8080', 6, 1, 1, 2147483647, 1, 0 FROM n",
                           -1, insert.put(), nullptr) == SQLITE_OK,
        db.get());
  Check(sqlite3_bind_int(insert.get(), 1, count) == SQLITE_OK, db.get());
  Check(sqlite3_step(insert.get()) == SQLITE_DONE, db.get());
}
