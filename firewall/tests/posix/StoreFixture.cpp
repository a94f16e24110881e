#include "StoreFixture.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Reads both pipes to the end without letting either fill up.
void Drain(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ToolResult RunFwstore(const std::vector<std::string>& arguments) {
  ToolResult result;
  int outPipe[2], errPipe[2];
  if (::pipe(outPipe) != 0) return result;
  if (::pipe(errPipe) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);

  std::vector<std::string> argv = {FWSTORE_EXECUTABLE};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, FWSTORE_EXECUTABLE, &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (spawned == 0) {
    Drain(outPipe[0], errPipe[0], result.out, result.err);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  }
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  return result;
}

void StoreTest::SetUp() {
  ShownMessages().clear();
  std::string pattern = (std::filesystem::temp_directory_path() / "firewall-store-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  folder = pattern;
  storeFile = folder + "/rules.db";
  ::setenv("FWSTORE_PATH", storeFile.c_str(), 1);
}

void StoreTest::TearDown() {
  ::unsetenv("FWSTORE_PATH");
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

std::vector<std::string> StoreTest::ListedRules() {
  const ToolResult listed = RunFwstore({"list"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  std::vector<std::string> lines;
  std::istringstream in(listed.out);
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (header) {
      EXPECT_EQ(line, "Name\tDescription\tApplicationName\tProtocol\tLocalPorts\tDirection\tEnabled\tGrouping\tProfiles\tAction");
      header = false;
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

void StoreTest::AddByHand(const std::vector<std::string>& properties) {
  std::vector<std::string> arguments = {"add"};
  arguments.insert(arguments.end(), properties.begin(), properties.end());
  const ToolResult added = RunFwstore(arguments);
  ASSERT_EQ(added.status, 0) << added.err;
}
