#include "StoreSchema.h"

#include "../sqlite/Statement.h"

StoreKind ClassifyStore(const Database& database) {
  // One statement, so that the look takes the store's read lock only once.
  Statement look(database,
                 "SELECT (SELECT application_id FROM pragma_application_id),"
                 " (SELECT user_version FROM pragma_user_version),"
                 " (SELECT count(*) FROM sqlite_schema),"
                 " (SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('rules', 'settings'))");
  if (!look.Step()) return StoreKind::Foreign;
  const auto applicationId = static_cast<std::uint32_t>(look.ColumnInt64(0));
  const std::int64_t version = look.ColumnInt64(1);
  const std::int64_t objects = look.ColumnInt64(2);
  if (applicationId == 0 && version == 0 && objects == 0) return StoreKind::Blank;
  if (applicationId != StoreApplicationId) return StoreKind::Foreign;
  if (version > StoreFormatVersion) return StoreKind::Newer;
  if (version != StoreFormatVersion) return StoreKind::Foreign;
  return look.ColumnInt64(3) == 2 ? StoreKind::Ours : StoreKind::Foreign;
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
