/*
 * Reads the CurrentProfileTypes setting back and refuses a damaged value. StoredProfileTypes finds
 * the row by ProfileTypesKey and puts its value through a type, a range and a ProfileTypesRefusal
 * test. Failing one of them ends in ThrowDamagedSetting.
 */
#include "StoreSettings.h"

#include <limits>

#include "RuleValueChecks.h"
#include "../sqlite/Statement.h"
#include "RuleColumns.h"
#include "StoreFailures.h"

namespace {

constexpr char SelectSettingSql[] = "SELECT value FROM settings WHERE key = ?1";

[[noreturn]] void ThrowDamagedSetting(const StoreName& store, const OleString& shown) {
  throw StoreDamage(DamagedStoreText(store) + OLESTR("its setting CurrentProfileTypes is ") + shown + OLESTR("; ") +
                    ProfileTypesRefusal(0));
}

}  // namespace

const std::optional<OleString>& ProfileTypesKey() {
  static const std::optional<OleString> key = OleString(OLESTR("CurrentProfileTypes"));
  return key;
}

std::optional<std::int32_t> StoredProfileTypes(const StoreConnection& database) {
  Statement query(database, SelectSettingSql);
  query.Bind(1, ProfileTypesKey());
  if (!query.Step()) return std::nullopt;
  // Tested before ColumnInt64, which would turn a text such as abc into 0.
  if (query.ColumnType(0) != SQLITE_INTEGER) ThrowDamagedSetting(database.Name(), StoredValueText(query, 0));
  const std::int64_t value = query.ColumnInt64(0);
  // The range comes before the cast, or 4294967297 would narrow to 1 and be judged as that.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max() ||
      ProfileTypesRefusal(static_cast<std::int32_t>(value)))
    ThrowDamagedSetting(database.Name(), FromUtf8(std::to_string(value)));
  return static_cast<std::int32_t>(value);
}
