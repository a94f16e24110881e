// The lock as a file that every process may open and flock(2). The kernel
// lets go of the lock when the last descriptor of the holder closes, so a
// holder that is killed never leaves it held.
#include "process/SystemLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "../src/LockHolding.h"
#include "base/FileDescriptor.h"

namespace {

class LockFileHolding final : public LockHolding {
 public:
  explicit LockFileHolding(FileDescriptor file) noexcept : file_(std::move(file)) {}

 private:
  FileDescriptor file_;  // closing it lets the lock go
};

// The places are folders anyone may write to, so anyone may have put
// something there first. A link is never followed (it could lead anywhere);
// a FIFO must not block the open, and only a plain file is a lock file. The
// file is opened for reading only: nothing is ever written into it, and
// flock needs no more.
constexpr int LockFileOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

FileDescriptor OpenExisting(const char* path) { return FileDescriptor(::open(path, LockFileOpenFlags)); }

// Made with O_EXCL rather than opened with O_CREAT: where the kernel
// protects files in sticky folders (fs.protected_regular), O_CREAT on
// another user's file is refused even to root.
FileDescriptor OpenOrCreate(const char* path) {
  FileDescriptor file = OpenExisting(path);
  if (file.get() >= 0 || errno != ENOENT) return file;
  file.reset(::open(path, LockFileOpenFlags | O_CREAT | O_EXCL, 0666));
  if (file.get() >= 0) {
    // Every user's processes must be able to open it, whatever our umask.
    (void)::fchmod(file.get(), 0666);
    return file;
  }
  return errno == EEXIST ? OpenExisting(path) : std::move(file);  // another process made it first
}

bool IsPlainFile(int fd) noexcept {
  struct stat status;
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

bool WaitForFlock(int fd) noexcept {
  for (;;) {
    if (::flock(fd, LOCK_EX) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

std::vector<std::string> SystemLockPlaces(std::string_view name) {
  const std::string file = std::string(name) + ".lock";
  // The folder for lock files that every process of the machine shares
  // (/var/lock leads there too).
  std::vector<std::string> places{"/run/lock/" + file};
  // The user's own runtime folder: shared by the user's sessions only.
  if (const char* session = std::getenv("XDG_RUNTIME_DIR"); session != nullptr && session[0] == '/')
    places.push_back(std::string(session) + "/" + file);
  return places;
}

std::unique_ptr<LockHolding> WaitForLockAt(const std::string& place) {
  FileDescriptor file = OpenOrCreate(place.c_str());
  if (file.get() < 0 || !IsPlainFile(file.get()) || !WaitForFlock(file.get())) return nullptr;
  return std::make_unique<LockFileHolding>(std::move(file));
}
