// Programs the window test starts: the program under test, Xvfb, xdotool,
// fwstore. Each child is ended (by its own pid) when its owner goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct RunAs {
  uid_t User;
  gid_t Group;
};

class ChildProcess {
 public:
  // Starts `argv` with the test's environment changed by `environment`
  // (an empty value removes the variable), optionally as another user.
  ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {},
               std::optional<RunAs> user = std::nullopt, bool quiet = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const noexcept { return pid_; }
  bool Running();
  // The exit status once the child has ended within `limit`; nullopt if it
  // is still running then, or ended by a signal.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

struct Captured {
  int ExitStatus = -1;
  std::string Output;
};

// Runs a command to its end and returns its standard output.
Captured RunAndCapture(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {});
