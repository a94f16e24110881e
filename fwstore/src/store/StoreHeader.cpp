#include "StoreHeader.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StoreFailures.h"
#include "StoreSchema.h"
#include "base/Unique.h"

namespace {

struct FileDescriptorTraits {
  using type = int;
  static type Empty() noexcept { return -1; }
  static void Close(type& fd) noexcept {
    if (fd >= 0) ::close(fd);
  }
};

constexpr std::size_t kHeaderSize = 100;
constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
constexpr std::size_t kUserVersionOffset = 60;
constexpr std::size_t kApplicationIdOffset = 68;

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

HeaderKind InspectStoreHeader(const std::string& fileName) {
  Unique<FileDescriptorTraits> file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    if (errno == ENOENT) return HeaderKind::Missing;
    ThrowForErrno(fileName, errno);
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowForErrno(fileName, errno);
  if (!S_ISREG(info.st_mode)) return HeaderKind::Foreign;
  // SQLite writes nothing until the first transaction commits, so a store
  // that another process has just created is empty for a moment.
  if (info.st_size == 0) return HeaderKind::Empty;

  unsigned char header[kHeaderSize];
  std::size_t got = 0;
  while (got < kHeaderSize) {
    const ssize_t n = ::read(file.get(), header + got, kHeaderSize - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowForErrno(fileName, errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < kHeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0) return HeaderKind::Foreign;
  if (BigEndian32(header + kApplicationIdOffset) != StoreApplicationId) return HeaderKind::Foreign;
  const auto version = static_cast<std::int32_t>(BigEndian32(header + kUserVersionOffset));
  if (version > StoreFormatVersion) return HeaderKind::Newer;
  return version == StoreFormatVersion ? HeaderKind::Ours : HeaderKind::Foreign;
}
