#include "StoreHeader.h"

#include <cstdint>
#include <cstring>

#include "StoreFile.h"
#include "StoreSchema.h"

namespace {

constexpr std::size_t HeaderSize = 100;
constexpr char Magic[] = "SQLite format 3";  // with its NUL: 16 bytes
// The file format's write and read versions: 1 with a rollback journal, 2
// in write-ahead logging.
constexpr std::size_t WriteVersionOffset = 18;
constexpr std::size_t ReadVersionOffset = 19;
constexpr unsigned char WriteAheadLogVersion = 2;
constexpr std::size_t UserVersionOffset = 60;
constexpr std::size_t ApplicationIdOffset = 68;

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

HeaderKind InspectStoreHeader(const std::string& fileName) {
  const StoreFileStart file = ReadStoreFileStart(fileName, HeaderSize);
  if (file.missing) return HeaderKind::Missing;
  // SQLite writes nothing until the first transaction commits, so a store
  // that another process has just created is empty for a moment.
  if (file.empty) return HeaderKind::Empty;

  const unsigned char* header = file.bytes.data();
  if (file.bytes.size() < HeaderSize || std::memcmp(header, Magic, sizeof Magic) != 0) return HeaderKind::Foreign;
  if (BigEndian32(header + ApplicationIdOffset) != StoreApplicationId) return HeaderKind::Foreign;
  const auto version = static_cast<std::int32_t>(BigEndian32(header + UserVersionOffset));
  if (version > StoreFormatVersion) return HeaderKind::Newer;
  if (version != StoreFormatVersion) return HeaderKind::Foreign;
  if (header[WriteVersionOffset] == WriteAheadLogVersion || header[ReadVersionOffset] == WriteAheadLogVersion)
    return HeaderKind::WriteAheadLog;
  return HeaderKind::Ours;
}
