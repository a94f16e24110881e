/*
 * Reads at most the first 100 bytes of the database file through SQLite's own open file and sorts
 * the file into a HeaderKind. InspectStoreHeader fetches the size and the bytes, handing a failing
 * code to Database::Fail, and Classify decides from those two alone. The tests go from identity to
 * version to journal mode, so each later answer implies that the earlier tests passed.
 */
#include "StoreHeader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <sqlite3.h>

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

HeaderKind Classify(const std::vector<unsigned char>& bytes, sqlite3_int64 size) {
  // SQLite writes nothing until the first transaction commits, so a store
  // that another process has just created is empty for a moment.
  if (size == 0) return HeaderKind::Empty;

  const unsigned char* header = bytes.data();
  // The length is tested first, so none of the offsets below reaches past the buffer.
  if (bytes.size() < HeaderSize || std::memcmp(header, Magic, sizeof Magic) != 0) return HeaderKind::Foreign;
  if (BigEndian32(header + ApplicationIdOffset) != StoreApplicationId) return HeaderKind::Foreign;
  // Taken as signed, so a stored FF FF FF FF is -1 and counts as Foreign, not Newer.
  const auto version = static_cast<std::int32_t>(BigEndian32(header + UserVersionOffset));
  if (version > StoreFormatVersion) return HeaderKind::Newer;
  if (version != StoreFormatVersion) return HeaderKind::Foreign;
  if (header[WriteVersionOffset] == WriteAheadLogVersion || header[ReadVersionOffset] == WriteAheadLogVersion)
    return HeaderKind::WriteAheadLog;
  return HeaderKind::Ours;
}

}  // namespace

HeaderKind InspectStoreHeader(const Database& database) {
  sqlite3_file* opened = nullptr;
  int rc = sqlite3_file_control(database.Handle(), "main", SQLITE_FCNTL_FILE_POINTER, &opened);
  if (rc != SQLITE_OK) database.Fail(rc);
  if (!opened || !opened->pMethods) database.Fail(SQLITE_CANTOPEN);
  sqlite3_int64 size = 0;
  rc = opened->pMethods->xFileSize(opened, &size);
  if (rc != SQLITE_OK) database.Fail(rc);
  // Sized to what the file holds, because xRead reports a short read as an error: a 40-byte file
  // gives 40 bytes, which Classify then calls Foreign.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(std::min<sqlite3_int64>(size, HeaderSize)));
  rc = opened->pMethods->xRead(opened, bytes.data(), static_cast<int>(bytes.size()), 0);
  if (rc != SQLITE_OK) database.Fail(rc);
  return Classify(bytes, size);
}
