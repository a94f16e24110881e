#include "process/SystemLock.h"

#include "LockPlace.h"

namespace {

bool WaitOn(const SystemLock::KeepWaiting& keepWaiting) {
  if (keepWaiting) return keepWaiting();
  PauseBetweenLooks();
  return true;
}

// A place the session cannot have only costs that process its guard: it can
// change nothing but a store of its own.
std::unique_ptr<LockPlace> OpenPlace(std::string_view name, bool machine) {
  if (machine) return OpenMachineLockPlace(name);
  try {
    return OpenSessionLockPlace(name);
  } catch (const ELockUnavailable&) {
    return nullptr;
  }
}

}  // namespace

SystemLock::SystemLock(std::string_view name, const KeepWaiting& keepWaiting) {
  const bool machine = MayChangeMachineFirewall();
  std::unique_ptr<LockPlace> place = OpenPlace(name, machine);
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
