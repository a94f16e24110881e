#include "StoreSchema.h"

#include "../sqlite/Statement.h"
#include "fwstore/RuleTable.h"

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

// A column for each row of the rule table, in its order, each as
// ", column TYPE": the text SQLite keeps in every store file as its schema.
#define QV_TEXT_COLUMN(field, member, id, column, ...) ", " column " TEXT"
#define QV_NUMBER_COLUMN(field, member, id, column, ...) ", " column " INTEGER NOT NULL"
#define QV_FLAG_COLUMN(field, member, id, column, ...) ", " column " INTEGER NOT NULL CHECK (" column " IN (0, 1))"
constexpr char CreateRulesTableSql[] =
    "CREATE TABLE rules ( seq INTEGER PRIMARY KEY AUTOINCREMENT" QV_RULE_TABLE(
        QV_TEXT_COLUMN, QV_NUMBER_COLUMN, QV_FLAG_COLUMN, QV_RULE_ROW_IGNORED) ");";
#undef QV_TEXT_COLUMN
#undef QV_NUMBER_COLUMN
#undef QV_FLAG_COLUMN

void CreateStoreSchema(Database& database) {
  // Text columns may hold NULL: a stored rule without a value reads back as
  // a null value, as a rule made elsewhere can. seq keeps the order in which
  // rules were added, which is the order of enumeration; AUTOINCREMENT never
  // reuses the number of a removed rule.
  database.Execute(CreateRulesTableSql);
  database.Execute(
      "CREATE INDEX rules_by_name ON rules (name);"
      "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
      "PRAGMA application_id = 1366705783;"
      "PRAGMA user_version = 1;");
  static_assert(StoreApplicationId == 1366705783 && StoreFormatVersion == 1, "keep the PRAGMAs above in step");
}
