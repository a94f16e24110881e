#include "process/SystemLock.h"

#include "LockPlace.h"

namespace {

bool WaitOn(const SystemLock::KeepWaiting& keepWaiting) {
  if (keepWaiting) return keepWaiting();
  PauseBetweenLooks();
  return true;
}

}  // namespace

void RefuseLock(const std::string& place, const std::string& why) {
  throw ELockUnavailable("The lock that keeps firewall changes one at a time, " + place +
                         ", cannot be had: " + why + ".");
}

SystemLock::SystemLock(std::string_view name, const KeepWaiting& keepWaiting) {
  const bool machine = MayChangeMachineFirewall();
  // A place the session cannot have only costs that process its guard: it
  // can change nothing but a store of its own.
  std::unique_ptr<LockPlace> place = machine ? OpenMachineLockPlace(name) : OpenSessionLockPlace(name);
  if (!place) return;
  for (;;) {
    bool taken = false;
    try {
      taken = place->TryTake();
    } catch (const ELockUnavailable&) {
      if (machine) throw;
      return;
    }
    if (taken) {
      held_ = std::move(place);
      return;
    }
    if (!WaitOn(keepWaiting)) {
      givenUp_ = true;
      return;
    }
  }
}

SystemLock::~SystemLock() = default;
