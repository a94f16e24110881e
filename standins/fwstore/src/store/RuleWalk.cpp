#include "fwstore/RuleWalk.h"

#include <algorithm>
#include <mutex>

#include "RuleColumns.h"
#include "StoreAccess.h"
#include "StoreFailures.h"

namespace {

constexpr char kSelectBlock[] = "SELECT " QV_SEQ_AND_RULE_COLUMNS " FROM rules WHERE seq > ?1 ORDER BY seq LIMIT ?2";

}  // namespace

// One open file and its block read, shared by a walk and its clones. They
// may be used from different threads, and the connection is opened for one
// thread at a time.
struct RuleWalk::File {
  File(std::string name, Database opened)
      : fileName(std::move(name)), database(std::move(opened)), block(database, kSelectBlock) {}

  const std::string fileName;
  Database database;
  Statement block;
  std::mutex reading;
};

RuleWalk::RuleWalk(const std::string& fileName) {
  std::optional<Database> database = OpenStoreForWalk(fileName);
  if (!database) {
    atEnd_ = true;
    return;
  }
  try {
    file_ = std::make_shared<File>(fileName, std::move(*database));
  } catch (const SqliteError& error) {
    ThrowForSqlite(fileName, error);
  }
  // The first block is read as the walk begins, so that a store of fewer
  // rules than a block is walked as it was at that moment, and one that
  // fails before its first rule fails the walk's start, with its description.
  ReadBlock();
  if (ready_.empty() && failure_) throw *failure_;
}

RuleWalk::~RuleWalk() = default;

std::size_t RuleWalk::Ready(std::size_t count) {
  while (ready_.size() - next_ < count && !atEnd_ && !failure_) ReadBlock();
  return std::min(count, ready_.size() - next_);
}

RuleValues RuleWalk::Take() {
  return std::move(ready_[next_++]);
}

// The read ends (and with it the lock SQLite holds for it) before this
// returns, however it went. What was read before a failure stays ready.
void RuleWalk::ReadBlock() {
  const std::lock_guard<std::mutex> lock(file_->reading);
  Statement& block = file_->block;
  struct EndOfRead {
    Statement& statement;
    ~EndOfRead() { statement.Reset(); }
  } endOfRead{block};
  ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(next_));
  next_ = 0;
  try {
    block.Bind(1, lastSeq_);
    block.Bind(2, static_cast<std::int64_t>(BlockSize));
    std::size_t read = 0;
    while (block.Step()) {
      ready_.emplace_back();
      try {
        ReadRule(block, file_->fileName, ready_.back());
      } catch (...) {
        ready_.pop_back();
        throw;
      }
      lastSeq_ = block.ColumnInt64(0);
      ++read;
    }
    atEnd_ = read < BlockSize;
  } catch (const SqliteError& error) {
    failure_ = FailureForSqlite(file_->fileName, error);
  } catch (const EFirewallFailure& failure) {
    failure_ = failure;
  }
}
