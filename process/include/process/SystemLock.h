// The lock that keeps commands of this machine one at a time. The machine's
// lock can be created and held only by a process that may change the
// machine's firewall: a named mutex that only administrators reach on
// Windows, a file in a folder only root may write on POSIX. It stays held
// until its holder lets it go or ends, however it ends.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// Whether this process may change the machine's firewall: root on POSIX; on
// Windows a member of Administrators whose token has that group in force
// (elevated).
bool MayChangeMachineFirewall();

// Raised where a process that may change the machine's firewall cannot have
// the machine's lock; what() is a sentence for the user saying why, naming
// the place.
class ELockUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised when the lock's place was found removed or replaced while this
// process held the lock: another process may have taken a lock of the same
// name meanwhile and changed the rules at the same time. what() says so to
// the user, naming the place.
class ELockLost : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the lock named `name` lives for a process that may change the
// machine's firewall, and for one that may not (empty where its session has
// no place for it): for messages, and for tests that look at the places.
std::string MachineLockPlace(std::string_view name);
std::string SessionLockPlace(std::string_view name);

class LockPlace;

class SystemLock {
 public:
  // Called between looks while another process holds the lock; returning
  // false gives the wait up. Empty: the wait just sleeps briefly between
  // looks.
  using KeepWaiting = std::function<bool()>;

  // A process that may change the machine's firewall takes the machine's
  // lock or raises ELockUnavailable; any other process takes its session's
  // lock and, where that cannot be had, goes on unguarded (it can change
  // only a store of its own). A place found removed or replaced once its
  // lock is taken is let go and opened anew: the lock is taken where its
  // name leads now.
  SystemLock(std::string_view name, const KeepWaiting& keepWaiting);
  ~SystemLock();
  SystemLock(const SystemLock&) = delete;
  SystemLock& operator=(const SystemLock&) = delete;

  bool Held() const noexcept { return held_ != nullptr; }  // the lock is ours
  bool GivenUp() const noexcept { return givenUp_; }       // keepWaiting said stop: change nothing

  // Raises ELockLost unless the lock's place still leads to what was
  // taken: for a holder to call before it lets go, so that it tells no
  // success of a change another process may have run into.
  void CheckKept() const;

 private:
  std::unique_ptr<LockPlace> held_;
  bool givenUp_ = false;
};
