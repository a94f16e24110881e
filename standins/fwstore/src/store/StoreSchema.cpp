#include "StoreSchema.h"

#include "../sqlite/Statement.h"

namespace {

std::int64_t SingleNumber(const Database& database, const char* sql) {
  Statement query(database, sql);
  return query.Step() ? query.ColumnInt64(0) : 0;
}

}  // namespace

StoreKind ClassifyStore(const Database& database) {
  const auto applicationId = static_cast<std::uint32_t>(SingleNumber(database, "PRAGMA application_id"));
  const std::int64_t version = SingleNumber(database, "PRAGMA user_version");
  const std::int64_t objects = SingleNumber(database, "SELECT count(*) FROM sqlite_schema");
  if (applicationId == 0 && version == 0 && objects == 0) return StoreKind::Blank;
  if (applicationId != StoreApplicationId) return StoreKind::Foreign;
  if (version > StoreFormatVersion) return StoreKind::Newer;
  if (version != StoreFormatVersion) return StoreKind::Foreign;
  Statement tables(database,
                   "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('rules', 'settings')");
  return tables.Step() && tables.ColumnInt64(0) == 2 ? StoreKind::Ours : StoreKind::Foreign;
}

void CreateStoreSchema(Database& database) {
  // Text columns may hold NULL: a stored rule without a value reads back as
  // a null value, as a rule made elsewhere can. seq keeps the order in which
  // rules were added, which is the order of enumeration; AUTOINCREMENT never
  // reuses the number of a removed rule.
  database.Execute(
      "CREATE TABLE rules ("
      " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
      " name TEXT,"
      " description TEXT,"
      " application_name TEXT,"
      " service_name TEXT,"
      " grouping TEXT,"
      " local_ports TEXT,"
      " remote_ports TEXT,"
      " local_addresses TEXT,"
      " remote_addresses TEXT,"
      " icmp_types_and_codes TEXT,"
      " interface_types TEXT,"
      " protocol INTEGER NOT NULL,"
      " direction INTEGER NOT NULL,"
      " action INTEGER NOT NULL,"
      " profiles INTEGER NOT NULL,"
      " enabled INTEGER NOT NULL CHECK (enabled IN (0, 1)),"
      " edge_traversal INTEGER NOT NULL CHECK (edge_traversal IN (0, 1)));"
      "CREATE INDEX rules_by_name ON rules (name);"
      "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
      "PRAGMA application_id = 1366705783;"
      "PRAGMA user_version = 1;");
  static_assert(StoreApplicationId == 1366705783 && StoreFormatVersion == 1, "keep the PRAGMAs above in step");
}
