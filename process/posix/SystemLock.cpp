// The lock as a file that its holder flock(2)s. The kernel lets go of the
// lock when the last descriptor of the holder closes, so a holder that is
// killed never leaves it held.
//
// The machine's file lies in a folder that only root may write, and is
// itself root's and closed to everyone else: no other user can put anything
// in its place, nor open it to hold it. Every check is made on what was
// opened (fstat), never on a path that could change between the look and
// the use.
#include "process/SystemLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../src/LockPlace.h"
#include "base/FileDescriptor.h"

namespace {

constexpr char MachineFolder[] = "/run/quorvex";

// A link is never followed (it could lead anywhere); a FIFO must not block
// the open. The file is opened for reading only: nothing is ever written
// into it, and flock needs no more.
constexpr int LockFileOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

std::string FileName(std::string_view name) { return std::string(name) + ".lock"; }

std::string ErrorText(int error) { return std::strerror(error); }

// What a path led to when it was opened: the same device and inode at the
// path later means the same file or folder.
struct Opened {
  std::string path;
  dev_t device;
  ino_t inode;

  bool StillAtItsPath() const {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && status.st_dev == device && status.st_ino == inode;
  }
};

Opened OpenedAt(std::string path, const struct stat& status) { return {std::move(path), status.st_dev, status.st_ino}; }

class LockFile final : public LockPlace {
 public:
  // `opened`: the file, and the folders whose replacement would give the
  // lock's name to another file.
  LockFile(FileDescriptor file, std::string place, std::vector<Opened> opened)
      : file_(std::move(file)), place_(std::move(place)), opened_(std::move(opened)) {}

  bool TryTake() override {
    for (;;) {
      if (::flock(file_.get(), LOCK_EX | LOCK_NB) == 0) return true;
      if (errno == EWOULDBLOCK) return false;
      if (errno != EINTR) RefuseLock(place_, ErrorText(errno));
    }
  }

  // A fresh look at every path, against what is open: root may remove the
  // folder, and anyone may rename it where its parent lets them.
  bool StillInPlace() const override {
    return std::all_of(opened_.begin(), opened_.end(), [](const Opened& opened) { return opened.StillAtItsPath(); });
  }

  const std::string& Place() const noexcept override { return place_; }

 private:
  FileDescriptor file_;  // closing it lets the lock go
  std::string place_;
  std::vector<Opened> opened_;
};

// Why `name` in `folder` could not be opened as the lock's file: a link, or
// anything else but a plain file (a socket, for which open only says "No
// such device or address"), is named as what it is.
[[noreturn]] void RefuseOpen(int folder, const std::string& name, const std::string& place, int error) {
  struct stat status {};
  if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(status.st_mode)) RefuseLock(place, "it is a link");
    if (!S_ISREG(status.st_mode)) RefuseLock(place, "it is not a plain file");
  }
  RefuseLock(place, ErrorText(error));
}

// Opens `name` in `folder`, making it where it is missing. Two processes
// that make it at the same moment end on the same file: the one whose
// O_EXCL fails opens the one the other made. Made with O_EXCL rather than
// opened with O_CREAT: where the kernel protects files in sticky folders
// (fs.protected_regular), O_CREAT on another user's file is refused even
// to root.
FileDescriptor OpenOrMake(int folder, const std::string& name, mode_t mode, bool& made) {
  made = false;
  for (;;) {
    FileDescriptor file(::openat(folder, name.c_str(), LockFileOpenFlags));
    if (file.get() >= 0 || errno != ENOENT) return file;
    file.reset(::openat(folder, name.c_str(), LockFileOpenFlags | O_CREAT | O_EXCL, mode));
    if (file.get() >= 0) {
      made = true;
      return file;
    }
    if (errno != EEXIST) return file;
    // Another process made it first: open that one (and, should it have
    // gone again at once, look once more).
  }
}

// The folder only root may write: made by the first root process that
// needs it, and refused where it is anything else. `status` is what was
// opened.
FileDescriptor OpenMachineFolder(struct stat& status) {
  const std::string place = MachineFolder;
  // 0700 first, whatever the umask: a process that opens it while it is
  // being made never sees a folder that others may write.
  const bool made = ::mkdir(MachineFolder, 0700) == 0;
  if (!made && errno != EEXIST) RefuseLock(place, "the folder cannot be made: " + ErrorText(errno));
  FileDescriptor folder(::open(MachineFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.get() < 0) {
    if (errno == ENOTDIR || errno == ELOOP) RefuseLock(place, "it is not a folder");
    RefuseLock(place, ErrorText(errno));
  }
  if (made && (::fchown(folder.get(), 0, 0) != 0 || ::fchmod(folder.get(), 0755) != 0))
    RefuseLock(place, "the folder cannot be given to root: " + ErrorText(errno));
  if (::fstat(folder.get(), &status) != 0) RefuseLock(place, ErrorText(errno));
  if (!S_ISDIR(status.st_mode)) RefuseLock(place, "it is not a folder");
  if (status.st_uid != 0) RefuseLock(place, "the folder belongs to another user than root");
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) RefuseLock(place, "others than root may change the folder");
  return folder;
}

}  // namespace

bool MayChangeMachineFirewall() { return ::geteuid() == 0; }

std::string MachineLockPlace(std::string_view name) { return std::string(MachineFolder) + "/" + FileName(name); }

std::string SessionLockPlace(std::string_view name) {
  // The user's own runtime folder: shared by the user's sessions only.
  const char* session = std::getenv("XDG_RUNTIME_DIR");
  if (session == nullptr || session[0] != '/') return {};
  return std::string(session) + "/" + FileName(name);
}

std::unique_ptr<LockPlace> OpenMachineLockPlace(std::string_view name) {
  const std::string place = MachineLockPlace(name);
  struct stat folderStatus {};
  const FileDescriptor folder = OpenMachineFolder(folderStatus);
  bool made = false;
  // Made closed to everyone but root, whatever the umask: nobody else may
  // open it, and so nobody else may hold it.
  FileDescriptor file = OpenOrMake(folder.get(), FileName(name), 0600, made);
  if (file.get() < 0) RefuseOpen(folder.get(), FileName(name), place, errno);
  if (made && ::fchmod(file.get(), 0600) != 0) RefuseLock(place, ErrorText(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) RefuseLock(place, ErrorText(errno));
  if (!S_ISREG(status.st_mode)) RefuseLock(place, "it is not a plain file");
  if (status.st_uid != 0) RefuseLock(place, "it belongs to another user than root");
  if (status.st_nlink != 1) RefuseLock(place, "the file has other names beside it");
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) RefuseLock(place, "others than root may open it");
  std::vector<Opened> opened{OpenedAt(MachineFolder, folderStatus), OpenedAt(place, status)};
  return std::make_unique<LockFile>(std::move(file), place, std::move(opened));
}

std::unique_ptr<LockPlace> OpenSessionLockPlace(std::string_view name) {
  const std::string place = SessionLockPlace(name);
  if (place.empty()) return nullptr;
  bool made = false;
  FileDescriptor file = OpenOrMake(AT_FDCWD, place, 0600, made);
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
  std::vector<Opened> opened{OpenedAt(place, status)};
  return std::make_unique<LockFile>(std::move(file), place, std::move(opened));
}

void PauseBetweenLooks() noexcept {
  const struct timespec pause {0, 10'000'000};
  ::nanosleep(&pause, nullptr);
}
