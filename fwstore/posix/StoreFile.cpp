#include "StoreFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SystemErrors.h"
#include "base/Unique.h"

namespace {

struct FileDescriptorTraits {
  using type = int;
  static type Empty() noexcept { return -1; }
  static void Close(type& fd) noexcept {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

StoreFileStart ReadStoreFileStart(const std::string& fileName, std::size_t count) {
  StoreFileStart start;
  Unique<FileDescriptorTraits> file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    if (errno == ENOENT) return start;
    ThrowForErrno(fileName, errno);
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowForErrno(fileName, errno);
  if (!S_ISREG(info.st_mode)) {
    start.kind = StoreFileStart::Kind::NotAFile;
    return start;
  }
  start.kind = StoreFileStart::Kind::File;
  start.empty = info.st_size == 0;
  start.bytes.resize(count);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(file.get(), start.bytes.data() + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowForErrno(fileName, errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  start.bytes.resize(got);
  return start;
}
