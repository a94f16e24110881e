/*
 * Serves callers that have only a file name: two functions work through a temporary RuleStore,
 * while FirstDamagedRule reads the store itself.
 */
#include "fwstore/StoreUpkeep.h"

#include <utility>

#include "RuleColumns.h"
#include "StoreAccess.h"
#include "fwstore/RuleStore.h"

std::vector<OleString> FindStoreDamage(const std::string& fileName) {
  return RuleStore(fileName).Damage();
}

std::optional<OleString> FirstDamagedRule(const std::string& fileName) {
  // Stays empty when no fault is reported, which tells the caller no damaged rule was met.
  std::optional<OleString> described;
  ReadStore(fileName, [&](const StoreConnection& database) {
    ForEachRuleFault(database, [&](OleString fault) {
      described = std::move(fault);
      return false;
    });
  });
  return described;
}

void SetStoreProfileTypes(const std::string& fileName, std::int32_t profileTypes) {
  RuleStore(fileName).SetCurrentProfileTypes(profileTypes);
}
