#include "fwstore/RuleStore.h"

#include "RuleColumns.h"
#include "StoreAccess.h"
#include "StoreFailures.h"
#include "StoreSettings.h"
#include "RuleValueChecks.h"
#include "fwstore/EFirewallFailure.h"

namespace {

constexpr char SelectRuleByNameSql[] =
    "SELECT " QV_SEQ_AND_RULE_COLUMNS " FROM rules WHERE name = ?1 ORDER BY seq LIMIT 1";
// seq NULL: the next number in the order added. One parameter per column,
// numbered in the table's order.
#define QV_RULE_PARAMETER(...) ", ?"
constexpr char InsertRuleSql[] =
    "INSERT INTO rules (" QV_SEQ_AND_RULE_COLUMNS ") VALUES (NULL" QV_RULE_TABLE(
        QV_RULE_PARAMETER, QV_RULE_PARAMETER, QV_RULE_PARAMETER, QV_RULE_ROW_IGNORED) ")";
#undef QV_RULE_PARAMETER
// Every column of the rule, numbered in the table's order, then the key.
#define QV_RULE_ASSIGNMENT(field, member, id, column, ...) ", " column " = ?"
constexpr char UpdateRuleSql[] = "UPDATE rules SET seq = seq" QV_RULE_TABLE(
    QV_RULE_ASSIGNMENT, QV_RULE_ASSIGNMENT, QV_RULE_ASSIGNMENT, QV_RULE_ROW_IGNORED) " WHERE seq = ?";
#undef QV_RULE_ASSIGNMENT
constexpr char SelectRuleByKeySql[] = "SELECT " QV_SEQ_AND_RULE_COLUMNS " FROM rules WHERE seq = ?1";
constexpr char DeleteOldestByNameSql[] =
    "DELETE FROM rules WHERE seq = (SELECT seq FROM rules WHERE name = ?1 ORDER BY seq LIMIT 1)";
constexpr char CountRulesSql[] = "SELECT count(*) FROM rules";
constexpr char UpsertSettingSql[] =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";

// A look-up stops at the rule it finds, so a command may come to remove
// rules before anything has read the whole store; were a rule further on
// damaged, the look-ups before its adds would then fail on it, with the
// rules already gone. Every rule is read, checked, before one is removed.
void RequireSoundRules(const StoreConnection& database) {
  Statement rules(database, SelectRulesInOrder);
  RuleValues rule;
  while (rules.Step()) ReadRule(rules, database.Name(), rule);
}

// Binds every value of the rule, from parameter 1 on, in the table's order;
// returns the next parameter.
int BindRule(Statement& statement, const RuleValues& rule) {
  int parameter = 1;
#define QV_BIND_TEXT(field, ...) statement.Bind(parameter++, rule.Text(RuleText::field));
#define QV_BIND_NUMBER(field, ...) statement.Bind(parameter++, std::int64_t{rule.Number(RuleNumber::field)});
#define QV_BIND_FLAG(field, ...) statement.Bind(parameter++, std::int64_t{rule.Flag(RuleFlag::field) ? 1 : 0});
  QV_RULE_TABLE(QV_BIND_TEXT, QV_BIND_NUMBER, QV_BIND_FLAG, QV_RULE_ROW_IGNORED)
#undef QV_BIND_TEXT
#undef QV_BIND_NUMBER
#undef QV_BIND_FLAG
  return parameter;
}

// Not a failure to read the store: the rule an object stood for is gone, as
// a rule the firewall no longer holds.
[[noreturn]] void ThrowRuleGone(const StoreName& store) {
  throw StoreFailure(ERROR_FILE_NOT_FOUND, store, OLESTR(" no longer holds this rule: it was removed."));
}

}  // namespace

std::vector<RuleValues> RuleStore::Rules() const {
  std::vector<RuleValues> rules;
  ReadStore(name_, [&](const StoreConnection& database) {
    Statement query(database, SelectRulesInOrder);
    while (query.Step()) rules.push_back(ReadRule(query, database.Name()));
  });
  return rules;
}

std::int64_t RuleStore::Count() const {
  std::int64_t count = 0;
  ReadStore(name_, [&](const Database& database) {
    Statement query(database, CountRulesSql);
    if (query.Step()) count = query.ColumnInt64(0);
  });
  return count;
}

std::optional<KeyedRule> RuleStore::Find(const Utf16String& name) const {
  std::optional<KeyedRule> found;
  ReadStore(name_, [&](const StoreConnection& database) {
    Statement query(database, SelectRuleByNameSql);
    query.Bind(1, std::optional<Utf16String>(name));
    if (query.Step()) found = KeyedRule{query.ColumnInt64(0), ReadRule(query, database.Name())};
  });
  return found;
}

std::int64_t RuleStore::Add(const RuleValues& rule) {
  std::int64_t key = 0;
  ChangeStore(name_, true, StoreChange::Rules, [&](Database& database) {
    Statement insert(database, InsertRuleSql);
    BindRule(insert, rule);
    insert.Run();
    key = sqlite3_last_insert_rowid(database.Handle());
  });
  return key;
}

RuleValues RuleStore::ChangeRule(std::int64_t key, const std::function<void(RuleValues&)>& change) {
  std::optional<RuleValues> changed;
  ChangeStore(name_, false, StoreChange::Rules, [&](StoreConnection& database) {
    Statement read(database, SelectRuleByKeySql);
    read.Bind(1, key);
    if (!read.Step()) return;
    RuleValues rule = ReadRule(read, database.Name());
    change(rule);
    Statement update(database, UpdateRuleSql);
    update.Bind(BindRule(update, rule), key);
    update.Run();
    changed = std::move(rule);
  });
  if (!changed) ThrowRuleGone(name_);
  return std::move(*changed);
}

void RuleStore::Remove(const Utf16String& name) {
  ChangeStore(name_, false, StoreChange::Rules, [&](StoreConnection& database) {
    RequireSoundRules(database);
    Statement remove(database, DeleteOldestByNameSql);
    remove.Bind(1, std::optional<Utf16String>(name));
    remove.Run();
  });
}

std::int32_t RuleStore::CurrentProfileTypes() const {
  std::int32_t profileTypes = fwstore::NET_FW_PROFILE2_PRIVATE;
  ReadStore(name_, [&](const StoreConnection& database) {
    profileTypes = StoredProfileTypes(database).value_or(profileTypes);
  });
  return profileTypes;
}

void RuleStore::SetCurrentProfileTypes(std::int32_t profileTypes) {
  if (const OLECHAR* refusal = ProfileTypesRefusal(profileTypes)) throw EFirewallFailure::InvalidArgument(refusal);
  ChangeStore(name_, true, StoreChange::Settings, [&](Database& database) {
    Statement upsert(database, UpsertSettingSql);
    upsert.Bind(1, ProfileTypesKey());
    upsert.Bind(2, std::int64_t{profileTypes});
    upsert.Run();
  });
}
