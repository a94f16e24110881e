// What the lock tests need of the system they run on. One implementation
// per target, in tests/<target>/LockPlaces.cpp.
#pragma once

#include <memory>
#include <string>

// The argument that makes the test program take the lock of the name that
// follows, print "1" when it holds it ("0" when not) and a newline, and keep
// it until it is killed (or for ten minutes at most), instead of running the
// tests.
inline constexpr char HoldSystemLockArgument[] = "--hold-system-lock";

// Keeps the machine-wide places that the tests make to this test run alone,
// where the system allows: called once, before any test runs. Whether it
// could: where not, a test that would take the machine's lock skips. POSIX:
// process/testing's mount namespace; Windows: a named object's own names.
bool KeepMachineWidePlacesToThisRun();
bool MachineWidePlacesAreThisRunsOwn();

// The name of a lock that nobody else uses: every call gives a new one.
std::string FreshLockName();

// This test program, started with HoldSystemLockArgument: constructed once
// the child holds the lock.
class LockHolderProcess {
 public:
  explicit LockHolderProcess(const std::string& name);
  ~LockHolderProcess();
  LockHolderProcess(const LockHolderProcess&) = delete;
  LockHolderProcess& operator=(const LockHolderProcess&) = delete;

  // What the child printed: "1" when it holds the lock.
  const std::string& Printed() const noexcept { return printed_; }
  // Ends the child at once, as a crash would: it never lets go itself.
  void Kill();

 private:
  struct Child;
  std::unique_ptr<Child> child_;
  std::string printed_;
};
