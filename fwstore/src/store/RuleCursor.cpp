#include "RuleCursor.h"

#include <bit>
#include <new>

#include "LiveCursors.h"
#include "RuleColumns.h"
#include "StoreAccess.h"
#include "StoreFailures.h"

namespace {

// What a search looks at, in the order of the texts below: stepping over a
// rule costs SQLite about a column's work per column read.
constexpr char kSelectKeys[] = "SELECT seq, name, grouping, application_name FROM rules ORDER BY seq";
constexpr int kKeyNameColumn = 1;
constexpr int kKeyGroupingColumn = 2;
constexpr int kKeyApplicationNameColumn = 3;
// Whole rules from a given one on; QV_RULE_COLUMNS from column 1.
constexpr char kSelectWholeRulesFrom[] = "SELECT seq, " QV_RULE_COLUMNS " FROM rules WHERE seq >= ?1 ORDER BY seq";
constexpr int kFirstRuleColumn = 1;

// Marks a walk as stepping, so that letting go (from a wait inside that
// very step) leaves it alone.
class SteppingGuard {
 public:
  explicit SteppingGuard(bool& stepping) : stepping_(stepping), before_(stepping) { stepping_ = true; }
  ~SteppingGuard() { stepping_ = before_; }
  SteppingGuard(const SteppingGuard&) = delete;
  SteppingGuard& operator=(const SteppingGuard&) = delete;

 private:
  bool& stepping_;
  bool before_;
};

bool StoresNativeUtf16(const Database& database) {
  Statement encoding(database, "PRAGMA encoding");
  return std::endian::native == std::endian::little && encoding.Step() && encoding.ColumnText(0) == OLESTR("UTF-16le");
}

void KeepFailure(std::exception_ptr& failure, const std::string& fileName, const SqliteError& error) noexcept {
  try {
    failure = std::make_exception_ptr(FailureForSqlite(fileName, error));
  } catch (...) {
    failure = std::current_exception();
  }
}

}  // namespace

std::unique_ptr<RuleCursor> RuleCursor::Open(std::string fileName) {
  std::unique_ptr<RuleCursor> cursor(new RuleCursor(std::move(fileName)));
  std::optional<Database> database = OpenStoreForReading(cursor->fileName_);
  if (!database) return cursor;
  try {
    cursor->database_.emplace(std::move(*database));
    cursor->query_.emplace(*cursor->database_, kSelectKeys);
    // The first step takes the read lock: from here on the walk sees the
    // store as it is now.
    bool onRule = false;
    {
      const SteppingGuard stepping(cursor->stepping_);
      onRule = cursor->query_->Step();
    }
    if (!onRule) {
      cursor->Close();
      return cursor;
    }
    // Under the lock already taken.
    cursor->storedAsNativeUtf16_ = StoresNativeUtf16(*cursor->database_);
    RegisterLiveCursor(*cursor);
  } catch (const SqliteError& error) {
    ThrowForSqlite(cursor->fileName_, error);
  }
  return cursor;
}

RuleCursor::~RuleCursor() {
  UnregisterLiveCursor(*this);
}

void RuleCursor::Close() noexcept {
  UnregisterLiveCursor(*this);
  query_.reset();
  database_.reset();
}

bool RuleCursor::OnRule() const {
  if (query_ || (buffered_ && position_ < buffered_->size())) return true;
  if (failure_) std::rethrow_exception(failure_);
  return false;
}

void RuleCursor::Advance() noexcept {
  if (query_) {
    try {
      const SteppingGuard stepping(stepping_);
      if (query_->Step()) return;
    } catch (const SqliteError& error) {
      KeepFailure(failure_, fileName_, error);
    }
    Close();
    return;
  }
  if (buffered_ && position_ < buffered_->size()) ++position_;
}

// The new query is on the current rule before the old one ends, so the read
// lock is held throughout and the rules are still those of the walk's start.
void RuleCursor::ReadWholeRules() {
  const SteppingGuard stepping(stepping_);
  Statement whole(*database_, kSelectWholeRulesFrom);
  whole.Bind(1, query_->ColumnInt64(0));
  if (!whole.Step()) throw SqliteError(SQLITE_CORRUPT, "a rule left the store while it was read");
  query_.reset();
  query_.emplace(std::move(whole));
  wholeRules_ = true;
}

int RuleCursor::TextColumn(RuleText field) {
  if (!wholeRules_) {
    switch (field) {
      case RuleText::Name:
        return kKeyNameColumn;
      case RuleText::Grouping:
        return kKeyGroupingColumn;
      case RuleText::ApplicationName:
        return kKeyApplicationNameColumn;
      default:
        break;
    }
  }
  return WholeRuleColumn(ColumnOf(field));
}

int RuleCursor::WholeRuleColumn(int column) {
  if (!wholeRules_) ReadWholeRules();
  return kFirstRuleColumn + column;
}

bool RuleCursor::LetGo() noexcept {
  if (!query_ || stepping_) return false;
  UnregisterLiveCursor(*this);
  try {
    std::vector<RuleValues> rest;
    try {
      const SteppingGuard stepping(stepping_);
      if (!wholeRules_) ReadWholeRules();
      do {
        rest.push_back(ReadRule(*query_, kFirstRuleColumn));
      } while (query_->Step());
    } catch (const SqliteError& error) {
      KeepFailure(failure_, fileName_, error);
    }
    buffered_ = std::make_shared<const std::vector<RuleValues>>(std::move(rest));
  } catch (...) {
    // Out of memory: the rules not yet kept are lost, and the walk says so.
    failure_ = std::current_exception();
  }
  position_ = 0;
  query_.reset();
  database_.reset();
  return true;
}

std::unique_ptr<RuleCursor> RuleCursor::Split() {
  std::unique_ptr<RuleCursor> copy(new RuleCursor(fileName_));
  LetGo();
  copy->buffered_ = buffered_;
  copy->position_ = position_;
  copy->failure_ = failure_;
  return copy;
}

const RuleValues& RuleCursor::Buffered() const {
  if (buffered_ && position_ < buffered_->size()) return (*buffered_)[position_];
  ThrowFailure();
}

void RuleCursor::ThrowFailure() const {
  if (failure_) std::rethrow_exception(failure_);
  throw EFirewallFailure(E_UNEXPECTED);
}

std::optional<OleStringView> RuleCursor::Text(RuleText field) {
  if (query_) {
    try {
      return query_->ColumnTextView(TextColumn(field), storedAsNativeUtf16_);
    } catch (const SqliteError& error) {
      ThrowForSqlite(fileName_, error);
    }
  }
  const std::optional<OleString>& text = Buffered().Text(field);
  if (!text) return std::nullopt;
  return OleStringView(*text);
}

std::int32_t RuleCursor::Number(RuleNumber field) {
  if (query_) {
    try {
      return static_cast<std::int32_t>(query_->ColumnInt64(WholeRuleColumn(ColumnOf(field))));
    } catch (const SqliteError& error) {
      ThrowForSqlite(fileName_, error);
    }
  }
  return Buffered().Number(field);
}

bool RuleCursor::Flag(RuleFlag field) {
  if (query_) {
    try {
      return query_->ColumnInt64(WholeRuleColumn(ColumnOf(field))) != 0;
    } catch (const SqliteError& error) {
      ThrowForSqlite(fileName_, error);
    }
  }
  return Buffered().Flag(field);
}

RuleValues RuleCursor::Values() {
  if (query_) {
    try {
      if (!wholeRules_) ReadWholeRules();
      return ReadRule(*query_, kFirstRuleColumn);
    } catch (const SqliteError& error) {
      ThrowForSqlite(fileName_, error);
    }
  }
  return Buffered();
}
