/*
 * Starts other programs with fork and exec, under an environment changed from the test's own, and
 * collects how they end. The argument and environment arrays are built before the fork, so that
 * the child has nothing to allocate before it execs. A child may run beside the test, polled until
 * it is reaped, or be run to its end while its output is read from a pipe.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // An entry without '=' counts as a name in full: find gives npos, and substr then takes the
    // whole text.
    const std::string name = text.substr(0, text.find('='));
    if (changes.count(name) == 0) merged.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) merged.push_back(name + "=" + value);
  return merged;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  // The pointers lead into `texts`, which must outlive them and stay unchanged until the exec.
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void Exec(std::vector<char*>& argv, std::vector<char*>& envp, const std::optional<RunAs>& user,
                       int stdoutFd, bool quiet) {
  if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
  if (quiet) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      // Output that goes to a pipe stays there; quiet then silences standard error alone.
      if (stdoutFd < 0) dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
  }
  if (user) {
    // The user is changed last: once root is given up, the groups could no longer be set.
    if (setgroups(0, nullptr) != 0 || setgid(user->Group) != 0 || setuid(user->User) != 0) _exit(126);
  }
  execve(argv[0], argv.data(), envp.data());
  // Not a path: look it up as a shell would.
  execvpe(argv[0], argv.data(), envp.data());
  // Not exit(), which would run the test's own exit handlers and flush its copied buffers in the
  // child.
  _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                           std::optional<RunAs> user, bool quiet) {
  std::vector<std::string> args = argv;
  std::vector<std::string> env = MergedEnvironment(environment);
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) Exec(argp, envp, user, -1, quiet);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && Running()) {
    kill(pid_, SIGTERM);
    // A child ended by SIGTERM gives nullopt too, so Running() is asked again: a reaped pid may
    // already belong to another process.
    if (!WaitForExit(std::chrono::seconds(5)) && Running()) {
      kill(pid_, SIGKILL);
      WaitForExit(std::chrono::seconds(5));
    }
  }
}

bool ChildProcess::Running() {
  if (reaped_) return false;
  const pid_t done = waitpid(pid_, &status_, WNOHANG);
  if (done == pid_) reaped_ = true;
  return !reaped_;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!reaped_ || !WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

Captured RunAndCapture(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args = argv;
  std::vector<std::string> env = MergedEnvironment(environment);
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(pipeFds[0]);
    Exec(argp, envp, std::nullopt, pipeFds[1], false);
  }
  // While the parent held a write end open, the read below would never meet the end of the output.
  close(pipeFds[1]);
  Captured captured;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) captured.Output.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  // Waited for after the reading: a child that fills the pipe blocks until someone reads, and
  // would never end.
  waitpid(pid, &status, 0);
  captured.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return captured;
}
