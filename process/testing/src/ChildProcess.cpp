#include "process/testing/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace {

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (changes.count(text.substr(0, text.find('='))) == 0) merged.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) merged.push_back(name + "=" + value);
  return merged;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Where the child's standard output and error go; -1 leaves the test's own.
struct Streams {
  int out = -1;
  int err = -1;
};

// In the child, between fork and exec: only async-signal-safe calls.
void BecomeAndRun(const std::optional<RunAs>& user, Streams streams) {
  if (streams.out >= 0) ::dup2(streams.out, STDOUT_FILENO);
  if (streams.err >= 0) ::dup2(streams.err, STDERR_FILENO);
  if (user) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(user->group) != 0 || ::setuid(user->user) != 0) _exit(126);
    // The test's working folder may be closed to that user.
    if (::chdir("/") != 0) _exit(126);
  }
}

pid_t Start(const std::vector<std::string>& argv, const ChildOptions& options, Streams streams) {
  std::vector<std::string> args = argv;
  std::vector<std::string> env = MergedEnvironment(options.environment);
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    BecomeAndRun(options.user, streams);
    // A name without a slash is looked up as a shell would.
    ::execvpe(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  return child;
}

// The exit status of a child that exited by itself; nothing for one a signal ended.
std::optional<int> ExitedWith(int status) {
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

int ExitStatusOf(int status) { return ExitedWith(status).value_or(-1); }

int Reap(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Reads both pipes until both are closed, without letting either fill up.
void Drain(int outFd, int errFd, ChildResult& result) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

ChildResult Collect(pid_t child, Pipe& out, Pipe& err) {
  out.write.reset();
  err.write.reset();
  ChildResult result;
  Drain(out.read.get(), err.read.get(), result);
  result.exitStatus = ExitStatusOf(Reap(child));
  return result;
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
  Pipe out, err;
  const pid_t child = Start(argv, options, {out.write.get(), err.write.get()});
  return Collect(child, out, err);
}

namespace {

ChildResult Forked(const std::optional<RunAs>& user, const std::function<int(int report)>& body) {
  Pipe out, err;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    BecomeAndRun(user, {-1, err.write.get()});
    // No exit handlers: they belong to the parent (and would report its leaks).
    try {
      _exit(body(out.write.get()));
    } catch (...) {
      _exit(125);
    }
  }
  return Collect(child, out, err);
}

}  // namespace

ChildResult RunForked(const RunAs& user, const std::function<int(int report)>& body) { return Forked(user, body); }

ChildResult RunForked(const std::function<int(int report)>& body) { return Forked(std::nullopt, body); }

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options, Output output) {
  switch (output) {
    case Output::Inherited:
      pid_ = Start(argv, options, {});
      break;
    case Output::Discarded: {
      const FileDescriptor null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
      pid_ = Start(argv, options, {null.get(), null.get()});
      break;
    }
    case Output::ErrorsOnly: {
      const FileDescriptor null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
      pid_ = Start(argv, options, {null.get(), -1});
      break;
    }
    case Output::Piped: {
      Pipe out;
      pid_ = Start(argv, options, {out.write.get(), -1});
      outputPipe_ = std::move(out.read);
      break;
    }
  }
}

ChildProcess::~ChildProcess() {
  if (Running()) {
    ::kill(pid_, SIGTERM);
    if (!WaitForExit(std::chrono::seconds(5)) && Running()) Kill();
  }
}

bool ChildProcess::Running() {
  if (reaped_) return false;
  if (::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!reaped_) return std::nullopt;
  return ExitedWith(status_);
}

std::optional<int> ChildProcess::WaitForExit() {
  if (!reaped_) {
    status_ = Reap(pid_);
    reaped_ = true;
  }
  return ExitedWith(status_);
}

bool ChildProcess::Kill() {
  if (!Running()) return false;
  ::kill(pid_, SIGKILL);
  status_ = Reap(pid_);
  reaped_ = true;
  return WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL;
}
