#include "StoreFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StoreFailures.h"
#include "SystemErrors.h"
#include "base/FileDescriptor.h"

namespace {

// Nothing at the store's place, or a link to nothing. Such a link is no empty
// store: the store it pointed to is missing, and a new one would be made at
// a place whoever made the link chose.
StoreFileStart NothingThere(const StoreName& store) {
  struct stat info {};
  if (::lstat(store.Path().c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ::stat(store.Path().c_str(), &info) != 0 &&
      errno == ENOENT)
    ThrowDanglingLink(store);
  return StoreFileStart{};
}

}  // namespace

bool IsStoreFileThere(const StoreName& store) {
  // "x/" names the folder x: a store by that name is a folder, or would be
  // made as one.
  if (!store.Path().empty() && store.Path().back() == '/') ThrowNotAFile(store, EndsInSeparatorText);
  // Only a regular file is opened: opening a named pipe for reading waits for
  // a writer, and opening a device may do anything the device does on open.
  struct stat info {};
  if (::stat(store.Path().c_str(), &info) != 0) {
    if (errno != ENOENT) ThrowForErrno(store, errno);
    NothingThere(store);
    return false;
  }
  if (!S_ISREG(info.st_mode)) ThrowNotARegularFile(store, info.st_mode);
  return true;
}

StoreFileStart ReadStoreFileStart(const StoreName& store, std::size_t count) {
  StoreFileStart start;
  if (!IsStoreFileThere(store)) return StoreFileStart{};
  struct stat info {};
  // Another process may put something else there in the meantime: the open
  // itself does not wait, and the file is looked at again once open.
  FileDescriptor file(::open(store.Path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    if (errno == ENOENT) return NothingThere(store);
    ThrowForErrno(store, errno);
  }
  if (::fstat(file.get(), &info) != 0) ThrowForErrno(store, errno);
  if (!S_ISREG(info.st_mode)) ThrowNotARegularFile(store, info.st_mode);
  start.missing = false;
  // SQLite writes nothing until the first transaction commits, so a store
  // that another process has just created is empty for a moment.
  start.empty = info.st_size == 0;
  start.bytes.resize(count);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(file.get(), start.bytes.data() + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowForErrno(store, errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  start.bytes.resize(got);
  return start;
}

std::optional<StoreFileIdentity> IdentifyStoreFile(const std::string& fileName) noexcept {
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0) return std::nullopt;
  return StoreFileIdentity{{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                            static_cast<std::uint64_t>(info.st_size), static_cast<std::uint64_t>(info.st_mtim.tv_sec),
                            static_cast<std::uint64_t>(info.st_mtim.tv_nsec)}};
}
