// Runs a program as a child process, optionally as the unprivileged user
// `nobody`, and collects its output: the tests watch the store from other
// processes exactly as other programs would.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

struct ChildResult {
  int exitStatus = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

inline constexpr uid_t NobodyId = 65534;

ChildResult RunChild(const std::vector<std::string>& argv, std::optional<uid_t> asUser = std::nullopt);

// Forks, drops to `asUser` and runs `body` in the child; what body returns
// is the exit status, what it writes to `report` comes back as `out`.
ChildResult RunForked(uid_t asUser, const std::function<int(int report)>& body);

void WriteAll(int fd, const std::string& text);
