// A forked copy of this test program that runs beside the test, as root or
// as another user, and reports back through a pipe: for the lock tests,
// which need processes that start together or keep holding something while
// the test looks.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "base/FileDescriptor.h"
#include "process/testing/ChildProcess.h"

class ForkedChild {
 public:
  // Forks, becomes `user` (when given), waits for Start() and runs `body`;
  // what body writes to `report` comes back through Report(). Once body has
  // returned, the child keeps what it opened until this is destroyed.
  ForkedChild(const std::optional<RunAs>& user, const std::function<void(int report)>& body);
  ~ForkedChild();
  ForkedChild(const ForkedChild&) = delete;
  ForkedChild& operator=(const ForkedChild&) = delete;

  // Lets the body run (every child waits for its own Start()).
  void Start();
  // Everything body wrote, once it has returned.
  std::string Report();

 private:
  pid_t pid_ = -1;
  FileDescriptor go_;      // closed: the body runs
  FileDescriptor report_;  // what body writes, up to its end-of-report
  FileDescriptor stay_;    // closed: the child ends
};
