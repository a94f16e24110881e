#include "fwstore/RuleWalk.h"

#include <algorithm>

#include "RuleColumns.h"
#include "StoreAccess.h"
#include "StoreFailures.h"

namespace {

constexpr char SelectBlockSql[] = "SELECT " QV_SEQ_AND_RULE_COLUMNS " FROM rules WHERE seq > ?1 ORDER BY seq LIMIT ?2";

}  // namespace

// One open file and its block read, shared by a walk and its clones, all
// in the one thread of the apartment that made them.
struct RuleWalk::File {
  explicit File(StoreConnection opened) : database(std::move(opened)), block(database, SelectBlockSql) {}

  StoreConnection database;
  Statement block;
};

RuleWalk::RuleWalk(const std::string& fileName) {
  std::optional<StoreConnection> database = OpenStoreForWalk(fileName);
  if (!database) {
    atEnd_ = true;
    return;
  }
  try {
    file_ = std::make_shared<File>(std::move(*database));
  } catch (const SqliteError& error) {
    ThrowForSqlite(fileName, error);
  }
  // The first block is read as the walk begins, so that a store of fewer
  // rules than a block is walked as it was at that moment, and one that
  // fails before its first rule fails the walk's start, with its
  // description.
  ReadBlock();
  if (ready_.empty() && failure_) throw *failure_;
}

RuleWalk::~RuleWalk() = default;

std::size_t RuleWalk::Ready(std::size_t count) {
  while (ready_.size() < count && !atEnd_ && !failure_) ReadBlock();
  return std::min(count, ready_.size());
}

// The read ends (and with it the lock SQLite holds for it) before this
// returns, however it went. What was read before a failure stays ready.
void RuleWalk::ReadBlock() {
  Statement& statement = file_->block;
  // A failure of the read is caught below, as the walk's failure; resetting
  // would only report it again.
  struct EndOfRead {
    Statement& statement;
    ~EndOfRead() { statement.TryReset(); }
  } endOfRead{statement};
  try {
    statement.Bind(1, lastSeq_);
    statement.Bind(2, static_cast<std::int64_t>(BlockSize));
    std::size_t read = 0;
    while (statement.Step()) {
      const std::int64_t key = statement.ColumnInt64(0);
      ready_.push_back({key, ReadRule(statement, file_->database.Name())});
      lastSeq_ = key;
      ++read;
    }
    atEnd_ = read < BlockSize;
  } catch (const SqliteError& error) {
    failure_ = FailureForSqlite(file_->database.Name(), error);
  } catch (const EFirewallFailure& failure) {
    failure_ = failure;
  }
}
