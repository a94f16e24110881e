// A lock that every process of this machine can take by name, whoever runs
// it: a named mutex on Windows, a lock file on POSIX. It stays held until its
// holder lets it go or ends, however it ends.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where the lock named `name` lives on this system, most widely shared first:
// the machine's place, then the session's, for when the machine's cannot be
// had (another user's object that refuses us, a place we may not create in).
std::vector<std::string> SystemLockPlaces(std::string_view name);

class LockHolding;

class SystemLock {
 public:
  // Waits, for as long as another holds it, until the first of `places`
  // that can be had is ours. Where none can, the caller goes on without it:
  // a lock that cannot be had must never cost the caller its work.
  explicit SystemLock(const std::vector<std::string>& places);
  ~SystemLock();
  SystemLock(const SystemLock&) = delete;
  SystemLock& operator=(const SystemLock&) = delete;

  // Which of the places is held, by its index; the number of places when none.
  std::size_t HeldPlace() const noexcept { return place_; }

 private:
  std::unique_ptr<LockHolding> held_;
  std::size_t place_;
};
