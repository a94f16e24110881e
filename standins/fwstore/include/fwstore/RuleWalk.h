// A walk over the rules of one store file, in the order added, read whole
// and checked, a block at a time.
//
// The file is opened once, when the walk begins, and kept open until the
// last walk sharing it ends: a store replaced or renamed meanwhile is never
// mixed into the walk. Each block is one short read of its own (the rules
// after the last one read, in the order added), so nothing of the store is
// held between blocks and other processes change it freely meanwhile. What
// that gives a walk: every rule present from its start to its end is
// delivered exactly once, in the order added; a rule removed meanwhile is
// delivered only if its block was read before it went; one added meanwhile
// comes after every older rule, if at all. The first block is read as the
// walk begins: a store of fewer rules than a block is walked as it was at
// that moment.
//
// Each rule read owns its values: taken from the walk, it keeps nothing of
// the walk or of its block alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "fwstore/EFirewallFailure.h"
#include "fwstore/RuleValues.h"

class RuleWalk {
 public:
  // Opens the store and reads the first block; a store that does not exist
  // yet is a walk of nothing. Throws EFirewallFailure (the store cannot be
  // read, its settings are damaged, or it fails before its first rule).
  explicit RuleWalk(const std::string& fileName);
  // Shares the original's file and starts where it stands.
  RuleWalk(const RuleWalk& original) = default;
  RuleWalk& operator=(const RuleWalk&) = delete;
  ~RuleWalk();

  // Makes sure `count` rules are ready to be taken, reading blocks as
  // needed; false when fewer are left. A store that fails on the way (a
  // damaged page, a value no rule can have) keeps the rules read before the
  // damage ready and reports the failure through Failure().
  std::size_t Ready(std::size_t count);
  // Set once the walk has met damage (or any failure) past the ready rules.
  const std::optional<EFirewallFailure>& Failure() const noexcept { return failure_; }
  // The next ready rule, with its key; Ready() must have counted it.
  KeyedRule Take() {
    KeyedRule rule = std::move(ready_.front());
    ready_.pop_front();
    return rule;
  }
  // Passes over the next ready rule.
  void Drop() { ready_.pop_front(); }

  // How many rules one read takes: enough that a walk of the largest
  // stores costs few reads, few enough that what it holds stays small.
  static constexpr std::size_t BlockSize = 512;

 private:
  struct File;
  // True when the read failed on a journal left by a writer that died,
  // which SQLite meets as the read takes its lock, before any row.
  bool ReadBlock();

  std::shared_ptr<File> file_;  // none for a store that does not exist
  std::int64_t lastSeq_ = 0;    // of the last rule read
  bool atEnd_ = false;
  // The rules read and not yet passed on, in the order added.
  std::deque<KeyedRule> ready_;
  std::optional<EFirewallFailure> failure_;
};
