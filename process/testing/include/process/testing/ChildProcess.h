// Other programs a test or a benchmark starts: run to their end with what
// they wrote collected, or kept running beside the caller until it is done
// with them; as the caller's own user or as another one.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/FileDescriptor.h"

struct RunAs {
  uid_t user;
  gid_t group;
};

struct ChildOptions {
  // Changes to the test's own environment; an empty value removes the variable.
  std::map<std::string, std::string> environment;
  // Whom the child runs as; only root may ask for another user.
  std::optional<RunAs> user = std::nullopt;
};

struct ChildResult {
  int exitStatus = -1;  // -1 when it did not exit by itself
  std::string out;
  std::string err;
};

// Runs `argv` to its end. argv[0] is a path, or a name looked up in $PATH.
ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

// Forks this test program, becomes `user` and runs `body` in the child: what
// body returns is the exit status, what it writes to `report` comes back as
// `out`. For what only this program's own objects can show.
ChildResult RunForked(const RunAs& user, const std::function<int(int report)>& body);
// The same as the test's own user: for a child that must end as a crash
// would, without a word to what it leaves open.
ChildResult RunForked(const std::function<int(int report)>& body);

// Writes all of `text`, whatever the pipe takes at a time.
void WriteAll(int fd, const std::string& text);

// A child that runs beside the test; ended (by its own pid) when this goes.
class ChildProcess {
 public:
  enum class Output {
    Inherited,  // the test's own standard output and error
    Discarded,  // both to /dev/null
    ErrorsOnly, // standard output to /dev/null, errors inherited
    Piped,      // standard output to OutputPipe(), errors inherited
  };

  explicit ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {},
                        Output output = Output::Inherited);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const noexcept { return pid_; }
  // The read end of its standard output with Output::Piped, else -1.
  int OutputPipe() const noexcept { return outputPipe_.get(); }

  bool Running();
  // The exit status once it has ended within `limit`; nullopt if it is still
  // running then, or was ended by a signal.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit);
  // The same however long it takes, returning the moment it ends (the wait
  // above looks every 20 ms): for a benchmark that times a child to its end.
  std::optional<int> WaitForExit();
  // Kills it at once and waits for it; true when the kill is what ended it.
  bool Kill();

 private:
  pid_t pid_ = -1;
  FileDescriptor outputPipe_;
  bool reaped_ = false;
  int status_ = 0;
};
