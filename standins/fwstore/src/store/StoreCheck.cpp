// fwstore check: the whole store looked at, as no command reads it. SQLite's
// integrity check finds damaged pages that no command happens to read; the
// checks of every value read back find what another program wrote that no
// rule or setting can have.
#include "fwstore/RuleStore.h"

#include <utility>

#include "RuleColumns.h"
#include "StoreAccess.h"
#include "StoreFailures.h"
#include "StoreSettings.h"

namespace {

void CheckPages(const StoreConnection& database, std::vector<OleString>& damage) {
  Statement check(database, "PRAGMA integrity_check");
  while (check.Step()) {
    OleString finding(check.ColumnTextView(0).value_or(OleStringView()));
    if (finding == OLESTR("ok")) return;
    for (OLECHAR& c : finding)
      if (c == OLESTR('\n')) c = OLESTR(' ');
    damage.push_back(DamagedStoreText(database.Name()) + OLESTR("SQLite's integrity check says \"") + finding +
                     OLESTR("\"."));
  }
}

void CheckValues(const StoreConnection& database, std::vector<OleString>& damage) {
  try {
    StoredProfileTypes(database);
  } catch (const EFirewallFailure& failure) {
    damage.push_back(failure.Description());
  }
  ForEachRuleFault(database, [&](OleString fault) {
    damage.push_back(std::move(fault));
    return true;
  });
}

bool IsDamage(const EFirewallFailure& failure) {
  return failure.Code() == HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
}

}  // namespace

std::vector<OleString> RuleStore::Damage() const {
  std::vector<OleString> damage;
  try {
    ReadStoreAsItIs(name_, [&](const StoreConnection& database) {
      // A damaged page may stop either check part of the way: what it found
      // by then names the damage, and the rest is unknown rather than sound.
      try {
        CheckPages(database, damage);
        CheckValues(database, damage);
      } catch (const SqliteError& error) {
        const EFirewallFailure failure = FailureForSqlite(database.Name(), error);
        if (!IsDamage(failure) || damage.empty()) throw;
      }
    });
  } catch (const EFirewallFailure& failure) {
    if (!IsDamage(failure)) throw;
    damage.push_back(failure.Description());
  }
  return damage;
}
