#include "fwstore/StoreUpkeep.h"

#include <utility>

#include "RuleColumns.h"
#include "StoreAccess.h"
#include "fwstore/RuleStore.h"

std::vector<Utf16String> FindStoreDamage(const std::string& fileName) {
  return RuleStore(fileName).Damage();
}

std::optional<Utf16String> FirstDamagedRule(const std::string& fileName) {
  std::optional<Utf16String> described;
  ReadStore(fileName, [&](const StoreConnection& database) {
    ForEachRuleFault(database, [&](Utf16String fault) {
      described = std::move(fault);
      return false;
    });
  });
  return described;
}

void SetStoreProfileTypes(const std::string& fileName, std::int32_t profileTypes) {
  RuleStore(fileName).SetCurrentProfileTypes(profileTypes);
}
