#include "process/SystemLock.h"

#include "LockPlace.h"

namespace {

bool WaitOn(const SystemLock::KeepWaiting& keepWaiting) {
  if (keepWaiting) return keepWaiting();
  PauseBetweenLooks();
  return true;
}

// The lock named for the user: "The lock ..., <place>, " and what befell it.
std::string LockSentence(const std::string& place, const std::string& rest) {
  return "The lock that keeps firewall changes one at a time, " + place + ", " + rest;
}

}  // namespace

void RefuseLock(const std::string& place, const std::string& why) {
  throw ELockUnavailable(LockSentence(place, "cannot be had: " + why + "."));
}

SystemLock::SystemLock(std::string_view name, const KeepWaiting& keepWaiting) {
  const bool machine = MayChangeMachineFirewall();
  // A place the session cannot have only costs that process its guard: it
  // can change nothing but a store of its own.
  const auto open = [machine, name] { return machine ? OpenMachineLockPlace(name) : OpenSessionLockPlace(name); };
  std::unique_ptr<LockPlace> place = open();
  for (;;) {
    if (!place) return;
    bool taken = false;
    try {
      taken = place->TryTake();
    } catch (const ELockUnavailable&) {
      if (machine) throw;
      return;
    }
    if (taken && !place->StillInPlace()) {
      // Taken where the name no longer leads: another process may hold the
      // lock the name leads to now. This one goes, and that one is waited for.
      place = open();
      continue;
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

void SystemLock::CheckKept() const {
  if (held_ && !held_->StillInPlace())
    throw ELockLost(LockSentence(held_->Place(), "was removed or replaced while this command held it: another "
                                                 "command may have changed the rules at the same time."));
}
