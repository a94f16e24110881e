// Allow, Block and Remove of two of these programs on one machine must not
// interleave: each looks a program's rule up and then adds or removes it,
// and another window's command between the two would give a program two
// rules, or leave one that Remove has just reported gone. A command holds
// this machine-wide lock from before its first batch until its last has
// ended; another window's command waits here until then, calling
// `keepWaiting` between its looks. Where this process may change the
// machine's firewall but cannot have the machine's lock, it raises
// ELockUnavailable rather than letting the command run unguarded. Its place
// can be taken away while it is held (root may remove the lock's folder):
// the command then learns so before it lets go (ELockLost).
#pragma once

#include "process/SystemLock.h"

class CommandLock {
 public:
  explicit CommandLock(const SystemLock::KeepWaiting& keepWaiting) : lock_("Quorvex.FirewallCommands", keepWaiting) {}

  // The wait was given up (the window was closed): the command changes nothing.
  bool GivenUp() const noexcept { return lock_.GivenUp(); }

  // Raises ELockLost where the lock's place no longer leads to the lock
  // held: another window's command may have run at the same time.
  void CheckKept() const { lock_.CheckKept(); }

 private:
  SystemLock lock_;
};
