// A walk over the store's rules in the order added, as the store held them
// when the walk began.
//
// While it is live, a walk holds the store's read lock and reads the rule it
// stands on in place: a value is taken from the store only when it is asked
// for, and nothing is copied. At first it reads of each rule only what a
// search looks at (name, group, program); from the first time anything else
// is asked for, whole rules. Changes by other processes and threads wait
// for a live walk (up to the store's busy timeout). A connection about to
// wait for the store first has its own thread's walks let go: they read their
// remaining rules into memory and release the lock, so a thread never waits
// for itself. Reading past the last rule releases the lock as well.
//
// A walk belongs to the thread that opened it, as the objects of a
// single-threaded apartment do.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../sqlite/Statement.h"
#include "fwstore/RuleValues.h"

class RuleCursor {
 public:
  // Stands on the first rule (or at the end of an empty or missing store).
  // Throws EFirewallFailure.
  static std::unique_ptr<RuleCursor> Open(std::string fileName);
  ~RuleCursor();
  RuleCursor(const RuleCursor&) = delete;
  RuleCursor& operator=(const RuleCursor&) = delete;

  // True on a rule, false past the last. Where the store failed, throws
  // that EFirewallFailure (and again on every later call).
  bool OnRule() const;
  // Moves to the next rule (or to the end, or to the failure met there).
  void Advance() noexcept;

  // The rule it stands on (OnRule). A text view lasts until the walk moves
  // on. Throw EFirewallFailure.
  std::optional<OleStringView> Text(RuleText field);
  std::int32_t Number(RuleNumber field);
  bool Flag(RuleFlag field);
  RuleValues Values();

  // A second walk over the same rules, standing where this one stands. Both
  // then read from memory. Throws std::bad_alloc.
  std::unique_ptr<RuleCursor> Split();

  // Reads the rest of the rules, this one included, into memory and releases
  // the store. A failure is kept, to be reported where it was met. False
  // when there was nothing to let go or the walk is in the middle of a step.
  bool LetGo() noexcept;

 private:
  explicit RuleCursor(std::string fileName) : fileName_(std::move(fileName)) {}
  const RuleValues& Buffered() const;
  [[noreturn]] void ThrowFailure() const;
  void Close() noexcept;
  // From the rule it stands on, the live query reads whole rules. Throws SqliteError.
  void ReadWholeRules();
  // The column of a field in the live query (reading whole rules from here on
  // if the query so far lacks it). Throws SqliteError.
  int TextColumn(RuleText field);
  int WholeRuleColumn(int column);

  std::string fileName_;
  // Live: the connection and the query standing on the current rule.
  std::optional<Database> database_;
  std::optional<Statement> query_;
  bool wholeRules_ = false;
  bool storedAsNativeUtf16_ = false;
  bool stepping_ = false;
  // Let go: the rules from where the walk stood, and the failure met after them.
  std::shared_ptr<const std::vector<RuleValues>> buffered_;
  std::size_t position_ = 0;
  std::exception_ptr failure_;
};
