#include "process/testing/MachinePlaces.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool& KeptToThisRun() {
  static bool kept = false;
  return kept;
}

}  // namespace

bool KeepMachineWidePlacesToThisRun() {
  KeptToThisRun() = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    ::mount("tmpfs", "/run", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") == 0 &&
                    ::mkdir("/run/lock", 01777) == 0 && ::chmod("/run/lock", 01777) == 0;
  return KeptToThisRun();
}

bool MachineWidePlacesAreThisRunsOwn() { return KeptToThisRun(); }
