// The platform's side of SystemLock: one place of the lock, opened but not
// yet taken. One backend per target; tests reach the places through it too.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class LockPlace {
 public:
  // Lets the lock go, where it was taken.
  virtual ~LockPlace() = default;
  // One look that never waits: true when the lock is ours (now or already),
  // false while another holds it. Raises ELockUnavailable where it cannot be
  // taken at all.
  virtual bool TryTake() = 0;
  // Whether the place's name still leads to what was opened. Where someone
  // removed or replaced it, a process that opens the place now gets another
  // lock of the same name, which it may hold at the same time as this one.
  virtual bool StillInPlace() const = 0;
  // The place, for messages.
  virtual const std::string& Place() const noexcept = 0;
};

// Raises ELockUnavailable for the lock at `place`, saying `why` it cannot be
// had: the one wording of that refusal on every target.
[[noreturn]] void RefuseLock(const std::string& place, const std::string& why);

// The machine's place of the lock `name`; raises ELockUnavailable where it
// cannot be had.
std::unique_ptr<LockPlace> OpenMachineLockPlace(std::string_view name);

// The session's place; nothing where the session has none or it cannot be
// had.
std::unique_ptr<LockPlace> OpenSessionLockPlace(std::string_view name);

// The pause between two looks when the caller has nothing of its own to do
// meanwhile: about 10 ms.
void PauseBetweenLooks() noexcept;
