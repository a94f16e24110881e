// The platform's side of SystemLock: one place of the lock, waited for and
// held until the holding is destroyed. One backend per target.
#pragma once

#include <memory>
#include <string>

class LockHolding {
 public:
  virtual ~LockHolding() = default;
};

// Waits until the lock at `place` is ours; nothing when that place cannot be
// had at all (refused, missing, not a lock), so that the next one is tried.
std::unique_ptr<LockHolding> WaitForLockAt(const std::string& place);
