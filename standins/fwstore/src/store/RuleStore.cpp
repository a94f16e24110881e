#include "fwstore/RuleStore.h"

#include "RuleColumns.h"
#include "StoreAccess.h"
#include "StoreSettings.h"
#include "../objects/RuleValueChecks.h"
#include "fwstore/EFirewallFailure.h"

namespace {

constexpr char SelectRuleByNameSql[] =
    "SELECT " QV_SEQ_AND_RULE_COLUMNS " FROM rules WHERE name = ?1 ORDER BY seq LIMIT 1";
constexpr char InsertRuleSql[] = "INSERT INTO rules (" QV_RULE_COLUMNS
                               ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)";
constexpr char DeleteOldestByNameSql[] =
    "DELETE FROM rules WHERE seq = (SELECT seq FROM rules WHERE name = ?1 ORDER BY seq LIMIT 1)";
constexpr char CountRulesSql[] = "SELECT count(*) FROM rules";
constexpr char UpsertSettingSql[] =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";

// A look-up stops at the rule it finds, so a command may come to remove
// rules before anything has read the whole store; were a rule further on
// damaged, the look-ups before its adds would then fail on it, with the
// rules already gone. Every rule is read, checked, before one is removed.
void RequireSoundRules(const std::string& fileName, const Database& database) {
  Statement rules(database, SelectRulesInOrder);
  RuleValues rule;
  while (rules.Step()) ReadRule(rules, fileName, rule);
}

}  // namespace

std::vector<RuleValues> RuleStore::Rules() const {
  std::vector<RuleValues> rules;
  ReadStore(fileName_, [&](const Database& database) {
    Statement query(database, SelectRulesInOrder);
    while (query.Step()) rules.push_back(ReadRule(query, fileName_));
  });
  return rules;
}

std::int64_t RuleStore::Count() const {
  std::int64_t count = 0;
  ReadStore(fileName_, [&](const Database& database) {
    Statement query(database, CountRulesSql);
    if (query.Step()) count = query.ColumnInt64(0);
  });
  return count;
}

std::optional<RuleValues> RuleStore::Find(const Utf16String& name) const {
  std::optional<RuleValues> found;
  ReadStore(fileName_, [&](const Database& database) {
    Statement query(database, SelectRuleByNameSql);
    query.Bind(1, std::optional<Utf16String>(name));
    if (query.Step()) found = ReadRule(query, fileName_);
  });
  return found;
}

void RuleStore::Add(const RuleValues& rule) {
  ChangeStore(fileName_, true, StoreChange::Rules, [&](Database& database) {
    Statement insert(database, InsertRuleSql);
    int parameter = 1;
    for (const auto& text : rule.texts) insert.Bind(parameter++, text);
    for (const auto number : rule.numbers) insert.Bind(parameter++, std::int64_t{number});
    for (const bool flag : rule.flags) insert.Bind(parameter++, std::int64_t{flag ? 1 : 0});
    insert.Run();
  });
  static_assert(RuleColumnCount == 17, "InsertRuleSql has one parameter per column");
}

void RuleStore::Remove(const Utf16String& name) {
  ChangeStore(fileName_, false, StoreChange::Rules, [&](Database& database) {
    RequireSoundRules(fileName_, database);
    Statement remove(database, DeleteOldestByNameSql);
    remove.Bind(1, std::optional<Utf16String>(name));
    remove.Run();
  });
}

std::int32_t RuleStore::CurrentProfileTypes() const {
  std::int32_t profileTypes = fwstore::NET_FW_PROFILE2_PRIVATE;
  ReadStore(fileName_, [&](const Database& database) {
    profileTypes = StoredProfileTypes(fileName_, database).value_or(profileTypes);
  });
  return profileTypes;
}

void RuleStore::SetCurrentProfileTypes(std::int32_t profileTypes) {
  if (const OLECHAR* refusal = ProfileTypesRefusal(profileTypes)) throw EFirewallFailure::InvalidArgument(refusal);
  ChangeStore(fileName_, true, StoreChange::Settings, [&](Database& database) {
    Statement upsert(database, UpsertSettingSql);
    upsert.Bind(1, ProfileTypesKey());
    upsert.Bind(2, std::int64_t{profileTypes});
    upsert.Run();
  });
}
