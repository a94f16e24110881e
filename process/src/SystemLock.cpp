#include "process/SystemLock.h"

#include "LockHolding.h"

SystemLock::SystemLock(const std::vector<std::string>& places) : place_(places.size()) {
  for (std::size_t i = 0; i < places.size() && !held_; ++i) {
    try {
      held_ = WaitForLockAt(places[i]);
    } catch (...) {
      // Out of memory naming the place, say: the next place may still do.
    }
    if (held_) place_ = i;
  }
}

SystemLock::~SystemLock() = default;
