#include "fwstore/RuleWalk.h"

#include <algorithm>
#include <mutex>

#include "RuleColumns.h"
#include "StoreAccess.h"
#include "StoreFailures.h"

namespace {

constexpr char SelectBlockSql[] = "SELECT " QV_SEQ_AND_RULE_COLUMNS " FROM rules WHERE seq > ?1 ORDER BY seq LIMIT ?2";

}  // namespace

// One open file and its block read, shared by a walk and its clones. They
// may be used from different threads, and the connection is opened for one
// thread at a time.
struct RuleWalk::File {
  explicit File(StoreConnection opened) : database(std::move(opened)), block(database, SelectBlockSql) {}

  StoreConnection database;
  Statement block;
  std::mutex reading;
};

RuleWalk::RuleWalk(const std::string& fileName) {
  for (int attempt = 1;; ++attempt) {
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
    const bool hotJournal = ReadBlock();
    if (!ready_.empty() || !failure_) return;
    // A writer killed between the open and this read left a journal as hot
    // as one met at the open, and nothing was read: the store is opened
    // afresh, which rolls it back (or says who may), as every read does.
    if (!hotJournal || attempt == RecoveryAttempts) throw *failure_;
    failure_.reset();
    file_.reset();
  }
}

RuleWalk::~RuleWalk() = default;

std::size_t RuleWalk::Ready(std::size_t count) {
  while (ready_.size() < count && !atEnd_ && !failure_) ReadBlock();
  return std::min(count, ready_.size());
}

// The read ends (and with it the lock SQLite holds for it) before this
// returns, however it went. What was read before a failure stays ready.
bool RuleWalk::ReadBlock() {
  const std::lock_guard<std::mutex> lock(file_->reading);
  Statement& statement = file_->block;
  // A failure of the read is caught below, as the walk's failure; resetting
  // would only report it again.
  struct EndOfRead {
    Statement& statement;
    ~EndOfRead() { statement.TryReset(); }
  } endOfRead{statement};
  bool hotJournal = false;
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
    hotJournal = IsHotJournal(error);
    failure_ = FailureForSqlite(file_->database.Name(), error);
  } catch (const EFirewallFailure& failure) {
    failure_ = failure;
  }
  return hotJournal;
}
