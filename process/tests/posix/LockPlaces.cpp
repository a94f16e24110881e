#include "LockPlaces.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "process/testing/ChildProcess.h"

namespace {

bool& KeptToThisRun() {
  static bool kept = false;
  return kept;
}

}  // namespace

// A mount namespace of this process's own, with an empty /run laid out as
// the system's (root's folder, and the lock folder every user may write):
// what the tests make there ends with the run, and two runs never meet.
bool KeepMachineWidePlacesToThisRun() {
  KeptToThisRun() = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    ::mount("tmpfs", "/run", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") == 0 &&
                    ::mkdir("/run/lock", 01777) == 0 && ::chmod("/run/lock", 01777) == 0;
  return KeptToThisRun();
}

bool MachineWidePlacesAreThisRunsOwn() { return KeptToThisRun(); }

std::string FreshLockName() {
  static int made = 0;
  return "Quorvex.process_tests." + std::to_string(::getpid()) + "." + std::to_string(++made);
}

struct LockHolderProcess::Child {
  ChildProcess process;
};

LockHolderProcess::LockHolderProcess(const std::string& name)
    : child_(new Child{ChildProcess({"/proc/self/exe", HoldSystemLockArgument, name}, {},
                                    ChildProcess::Output::Piped)}) {
  char c;
  while (printed_.empty() || printed_.back() != '\n') {
    if (::read(child_->process.OutputPipe(), &c, 1) != 1) throw std::runtime_error("the holder ended early");
    printed_ += c;
  }
}

LockHolderProcess::~LockHolderProcess() = default;

void LockHolderProcess::Kill() { child_->process.Kill(); }
