// What the lock tests need of the system they run on. One implementation
// per target, in tests/<target>/LockPlaces.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The argument that makes the test program take the lock at the place that
// follows, print the index SystemLock reports and a newline, and keep it
// until it is killed (or for ten minutes at most), instead of running the
// tests.
inline constexpr char HoldSystemLockArgument[] = "--hold-system-lock";

// Two places of a lock that nobody else uses, as SystemLock takes them:
// every call gives new ones, neither taken yet.
std::vector<std::string> FreshLockPlaces();

// Something at a place that makes it impossible to have as a lock.
struct UnusablePlace {
  const char* Kind;
  // Puts it at `place`; taken away again when the returned value goes.
  std::function<std::shared_ptr<void>(const std::string& place)> Make;
};
std::vector<UnusablePlace> UnusablePlaces();

// This test program, started with HoldSystemLockArgument: constructed once
// the child holds the lock.
class LockHolderProcess {
 public:
  explicit LockHolderProcess(const std::string& place);
  ~LockHolderProcess();
  LockHolderProcess(const LockHolderProcess&) = delete;
  LockHolderProcess& operator=(const LockHolderProcess&) = delete;

  // What the child printed: the index of the place it holds (0: the one given).
  const std::string& Printed() const noexcept { return printed_; }
  // Ends the child at once, as a crash would: it never lets go itself.
  void Kill();

 private:
  struct Child;
  std::unique_ptr<Child> child_;
  std::string printed_;
};
