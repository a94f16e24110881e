/*
 * Makes a new lock name for each call, and runs this same program again as a child that counts as
 * started once it has printed a whole line.
 */
#include "LockPlaces.h"

#include <unistd.h>

#include <stdexcept>
#include <string>

#include "process/testing/ChildProcess.h"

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
  // printed_ keeps the newline; a pipe that ends before it throws.
  while (printed_.empty() || printed_.back() != '\n') {
    if (::read(child_->process.OutputPipe(), &c, 1) != 1) throw std::runtime_error("the holder ended early");
    printed_ += c;
  }
}

LockHolderProcess::~LockHolderProcess() = default;

void LockHolderProcess::Kill() { child_->process.Kill(); }
