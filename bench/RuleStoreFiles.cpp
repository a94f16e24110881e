#include "RuleStoreFiles.h"

#include <filesystem>
#include <memory>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include "base/AsciiCase.h"
#include "fwstore/RuleStore.h"
#include "fwstore/RuleWalk.h"

namespace {

struct CloseDatabase {
  void operator()(sqlite3* db) const noexcept { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

RuleValues SuiteRule(long i) {
  RuleValues rule = RuleValues::Defaults();
  rule.Text(RuleText::Name) = FromUtf8("C Suite Program" + std::to_string(i));
  rule.Text(RuleText::ApplicationName) = FromUtf8("C:\\Suite\\Program" + std::to_string(i) + ".exe");
  rule.Text(RuleText::Grouping) = Utf16String(SuiteGroup);
  return rule;
}

// The rest go straight into the table the stand-in laid out: rules `first`
// to `end` - 1, every fifth of the suite's group when `withSuite`.
void FillStore(const std::string& file, long first, long end, bool withSuite) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  std::unique_ptr<sqlite3, CloseDatabase> db(raw);
  Check(opened, raw);
  Check(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), raw);
  sqlite3_stmt* prepared = nullptr;
  Check(sqlite3_prepare_v2(raw,
                           "INSERT INTO rules (name, description, application_name, grouping, local_ports,"
                           " protocol, direction, action, profiles, enabled, edge_traversal)"
                           " VALUES (?1, 'Some program''s rule', ?2, ?3, '*', 256, 1, 1, 2147483647, 1, 0)",
                           -1, &prepared, nullptr),
        raw);
  std::unique_ptr<sqlite3_stmt, FinalizeStatement> insert(prepared);
  for (long i = first; i < end; ++i) {
    const bool suite = withSuite && i % 5 == 0;
    const std::string name = (suite ? "C Suite Program" : "Rule ") + std::to_string(i);
    const std::string program = (suite ? "C:\\Suite\\Program" : "C:\\Program Files\\Vendor\\App") +
                                std::to_string(i) + ".exe";
    const std::string group = suite ? "Velmora 2000" : "@%SystemRoot%\\system32\\firewallapi.dll,-" + std::to_string(i % 97);
    sqlite3_bind_text(prepared, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(prepared, 2, program.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(prepared, 3, group.c_str(), -1, SQLITE_TRANSIENT);
    Check(sqlite3_step(prepared), raw);
    sqlite3_reset(prepared);
  }
  Check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), raw);
}

}  // namespace

const std::string& RuleStoreFiles::StoreOf(long count) {
  if (count == lastCount_) return lastFile_;
  const std::string file = folder_.Path() + "/rules-" + std::to_string(count) + ".db";
  if (!std::filesystem::exists(file)) {
    RuleStore(file).Add(SuiteRule(0));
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
  if (walk.Failure()) throw *walk.Failure();
  return count;
}

namespace {

std::u16string_view Column16(sqlite3_stmt* statement, int column) {
  const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
  if (!text) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes16(statement, column)) / 2};
}

}  // namespace

bool PlainScan(const char* file, std::u16string_view program) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file, &raw, SQLITE_OPEN_READONLY, nullptr);
  std::unique_ptr<sqlite3, CloseDatabase> db(raw);
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(raw, "SELECT grouping, application_name FROM rules ORDER BY seq", -1, &prepared, nullptr) !=
      SQLITE_OK)
    return false;
  std::unique_ptr<sqlite3_stmt, FinalizeStatement> scan(prepared);
  while (sqlite3_step(prepared) == SQLITE_ROW) {
    if (sqlite3_column_type(prepared, 0) == SQLITE_NULL || Column16(prepared, 0) != SuiteGroup) continue;
    if (sqlite3_column_type(prepared, 1) == SQLITE_NULL) continue;
    if (AsciiEqualIgnoreCase(Column16(prepared, 1), program)) return true;
  }
  return false;
}

namespace {

// Where the scan finds a column of the whole row, by its name.
int ColumnNamed(sqlite3_stmt* statement, std::string_view name) {
  for (int column = 0; column < sqlite3_column_count(statement); ++column)
    if (name == sqlite3_column_name(statement, column)) return column;
  throw std::runtime_error("the rules have no column " + std::string(name));
}

}  // namespace

bool WholeRowScan(const char* file, std::u16string_view program) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file, &raw, SQLITE_OPEN_READONLY, nullptr);
  std::unique_ptr<sqlite3, CloseDatabase> db(raw);
  sqlite3_stmt* prepared = nullptr;
  // Every column the table has, so the row is whole whatever a rule holds.
  if (sqlite3_prepare_v2(raw, "SELECT * FROM rules ORDER BY seq", -1, &prepared, nullptr) != SQLITE_OK) return false;
  std::unique_ptr<sqlite3_stmt, FinalizeStatement> scan(prepared);
  const int columns = sqlite3_column_count(prepared);
  const int group = ColumnNamed(prepared, "grouping");
  const int application = ColumnNamed(prepared, "application_name");
  std::vector<std::u16string_view> texts(static_cast<std::size_t>(columns));
  bool found = false;
  while (!found && sqlite3_step(prepared) == SQLITE_ROW) {
    std::int64_t numbers = 0;
    for (int column = 0; column < columns; ++column) {
      texts[static_cast<std::size_t>(column)] = {};
      switch (sqlite3_column_type(prepared, column)) {
        case SQLITE_TEXT:
          texts[static_cast<std::size_t>(column)] = Column16(prepared, column);
          break;
        case SQLITE_INTEGER:
          numbers += sqlite3_column_int64(prepared, column);
          break;
        default:
          break;
      }
    }
    benchmark::DoNotOptimize(numbers);
    found = texts[static_cast<std::size_t>(group)] == SuiteGroup &&
            AsciiEqualIgnoreCase(texts[static_cast<std::size_t>(application)], program);
  }
  return found;
}
