/*
 * Builds the rule stores that benchmarks run on and holds the plain scans used as their baselines.
 * A store is made once for its size and kind, as a file in folder_, and later calls hand out the
 * same file. RuleStore lays out the table first, and FillStore then inserts the remaining rows by
 * SQL. PlainScan and WholeRowScan read such a file through SQL statements and look for an exact
 * group and a program compared without regard to ASCII case, while WalkRules goes through RuleWalk
 * and only counts.
 */
#include "RuleStoreFiles.h"

#include <filesystem>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/AsciiCase.h"
#include "fwstore/RuleStore.h"
#include "fwstore/RuleWalk.h"
#include "fwstore/testing/RuleRows.h"
#include "fwstore/testing/StoreSql.h"

namespace {

// The name, program and group must match what FillStore writes for the suite, since this makes
// rule 0, which its every-fifth pattern would also pick.
RuleValues SuiteRule(long i) {
  RuleValues rule = RuleValues::Defaults();
  rule.Text(RuleText::Name) = FromUtf8("C Suite Program" + std::to_string(i));
  rule.Text(RuleText::ApplicationName) = FromUtf8("C:\\Suite\\Program" + std::to_string(i) + ".exe");
  rule.Text(RuleText::Grouping) = OleString(SuiteGroup);
  return rule;
}

// The rest go straight into the table the stand-in laid out: rules `first`
// to `end` - 1, every fifth of the suite's group when `withSuite`.
void FillStore(const std::string& file, long first, long end, bool withSuite) {
  // In the SQL, i is the rule's number: with the suite, 5 gives 'C Suite Program5' in the suite's
  // group and 7 gives 'Rule 7' in a group ending in -7. The constant 0 sends every row to the ELSE
  // branch.
  const std::string suite = withSuite ? "i % 5 = 0" : "0";
  RuleRows(end - first, first)
      .Set(RuleText::Name, "CASE WHEN " + suite + " THEN 'C Suite Program' ELSE 'Rule ' END || i")
      .Set(RuleText::Description, "'Some program''s rule'")
      .Set(RuleText::ApplicationName,
           "CASE WHEN " + suite + " THEN 'C:\\Suite\\Program' ELSE 'C:\\Program Files\\Vendor\\App' END || i || '.exe'")
      .Set(RuleText::Grouping,
           "CASE WHEN " + suite + " THEN 'Velmora 2000' ELSE '@%SystemRoot%\\system32\\firewallapi.dll,-' || (i % 97) END")
      .Set(RuleFlag::Enabled, "1")
      .InsertInto(file);
}

}  // namespace

// The reference is to a member that a later call with another count overwrites, so copy the path
// to keep it longer.
const std::string& RuleStoreFiles::StoreOf(long count) {
  if (count == lastCount_) return lastFile_;
  const std::string file = folder_.Path() + "/rules-" + std::to_string(count) + ".db";
  if (!std::filesystem::exists(file)) {
    RuleStore(file).Add(SuiteRule(0));
    // For a count of 1000 this adds rules 1 to 999 to rule 0, and 200 of the 1000 are the suite's.
    FillStore(file, 1, count, true);
  }
  lastFile_ = file;
  lastCount_ = count;
  return lastFile_;
}

const std::string& RuleStoreFiles::StoreOfOthers(long count) {
  if (count == othersCount_) return othersFile_;
  const std::string file = folder_.Path() + "/others-" + std::to_string(count) + ".db";
  if (!std::filesystem::exists(file)) {
    // A change of the profiles is the cheapest way to have the stand-in lay
    // the file out without a rule in it.
    RuleStore store(file);
    store.SetCurrentProfileTypes(store.CurrentProfileTypes());
    FillStore(file, 0, count, false);
  }
  othersFile_ = file;
  othersCount_ = count;
  return othersFile_;
}

std::size_t WalkRules(const std::string& file) {
  RuleWalk walk(file);
  std::size_t count = 0;
  for (; walk.Ready(1) == 1; ++count) walk.Drop();
  // The loop stops at a failure as it does at the last rule, so without this check a partial count
  // would pass for the whole.
  if (walk.Failure()) throw *walk.Failure();
  return count;
}

namespace {

std::u16string_view Column16(const Statement& statement, int column) {
  const OleStringView text = statement.ColumnTextViewOf(column);
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

}  // namespace

bool PlainScan(const char* file, std::u16string_view program) {
  const Database database = Database::Open(file, SQLITE_OPEN_READONLY);
  Statement scan(database, "SELECT grouping, application_name FROM rules ORDER BY seq");
  while (scan.Step()) {
    // The group is tested first, so the program is read only for rules of the suite.
    if (scan.ColumnType(0) == SQLITE_NULL || Column16(scan, 0) != SuiteGroup) continue;
    if (scan.ColumnType(1) == SQLITE_NULL) continue;
    if (AsciiEqualIgnoreCase(Column16(scan, 1), program)) return true;
  }
  return false;
}

namespace {

// Where the scan finds a column of the whole row, by its name.
int ColumnNamed(const Statement& statement, std::string_view name) {
  for (int column = 0; column < statement.ColumnCount(); ++column)
    if (name == statement.ColumnName(column)) return column;
  throw std::runtime_error("the rules have no column " + std::string(name));
}

}  // namespace

bool WholeRowScan(const char* file, std::u16string_view program) {
  const Database database = Database::Open(file, SQLITE_OPEN_READONLY);
  // Every column the table has, so the row is whole whatever a rule holds.
  Statement scan(database, "SELECT * FROM rules ORDER BY seq");
  const int columns = scan.ColumnCount();
  const auto group = static_cast<std::size_t>(ColumnNamed(scan, "grouping"));
  const auto application = static_cast<std::size_t>(ColumnNamed(scan, "application_name"));
  std::vector<std::u16string_view> texts(static_cast<std::size_t>(columns));
  bool found = false;
  while (!found && scan.Step()) {
    std::int64_t numbers = 0;
    for (int column = 0; column < columns; ++column) {
      // Cleared for each row, or a NULL column would keep the view of an earlier row's text.
      texts[static_cast<std::size_t>(column)] = {};
      switch (scan.ColumnType(column)) {
        case SQLITE_TEXT:
          texts[static_cast<std::size_t>(column)] = Column16(scan, column);
          break;
        case SQLITE_INTEGER:
          numbers += scan.ColumnInt64(column);
          break;
        default:
          break;
      }
    }
    // Nothing else uses the sum; this keeps the compiler from dropping it.
    benchmark::DoNotOptimize(numbers);
    found = texts[group] == SuiteGroup && AsciiEqualIgnoreCase(texts[application], program);
  }
  return found;
}
