#include "ForkedChild.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace {

// Blocks until the other end is closed.
void AwaitClose(int fd) {
  char c;
  while (::read(fd, &c, 1) < 0 && errno == EINTR) {
  }
}

// Closes every descriptor beyond the standard three but `kept`: another
// child's pipe ends, inherited, would keep that child from ever seeing
// them closed.
void KeepOnly(std::array<int, 3> kept) {
  std::sort(kept.begin(), kept.end());
  unsigned first = 3;
  for (const int fd : kept) {
    if (static_cast<unsigned>(fd) > first) ::close_range(first, static_cast<unsigned>(fd) - 1, 0);
    first = static_cast<unsigned>(fd) + 1;
  }
  ::close_range(first, ~0U, 0);
}

}  // namespace

ForkedChild::ForkedChild(const std::optional<RunAs>& user, const std::function<void(int report)>& body) {
  Pipe go, report, stay;
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    KeepOnly({go.read.get(), report.write.get(), stay.read.get()});
    if (user && (::setgroups(0, nullptr) != 0 || ::setgid(user->group) != 0 || ::setuid(user->user) != 0))
      _exit(126);
    AwaitClose(go.read.get());
    body(report.write.get());
    report.write.reset();
    AwaitClose(stay.read.get());
    _exit(0);
  }
  go_ = std::move(go.write);
  report_ = std::move(report.read);
  stay_ = std::move(stay.write);
}

ForkedChild::~ForkedChild() {
  go_.reset();
  stay_.reset();
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

void ForkedChild::Start() { go_.reset(); }

std::string ForkedChild::Report() {
  std::string text;
  char chunk[256];
  for (;;) {
    const ssize_t n = ::read(report_.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}
