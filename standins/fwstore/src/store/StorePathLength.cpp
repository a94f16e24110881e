#include "StorePathLength.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <sqlite3.h>

#include "StoreCreation.h"
#include "StoreFailures.h"

namespace {

// The journal is named after the file with this appended.
constexpr std::size_t JournalSuffix = sizeof("-journal") - 1;

// Room enough for any path the VFS can make, so that a long path is measured
// rather than cut off (POSIX) or reported as an error.
constexpr int FullPathRoom = 65536;

// The path as SQLite's VFS makes it absolute (on POSIX with its links
// resolved); its length in bytes, or nothing when the VFS cannot tell, in
// which case the open itself reports the cause.
std::optional<std::size_t> FullPathLength(sqlite3_vfs& vfs, const std::string& path) {
  std::vector<char> full(FullPathRoom, '\0');
  const int rc = vfs.xFullPathname(&vfs, path.c_str(), FullPathRoom, full.data());
  if (rc != SQLITE_OK && rc != SQLITE_OK_SYMLINK) return std::nullopt;
  // Windows' VFS cuts a full path off at its limit rather than failing; the
  // path as given is then the better measure of how long it is.
  const std::size_t length = std::char_traits<char>::length(full.data());
  return length + 1 >= static_cast<std::size_t>(vfs.mxPathname) ? std::max(length, path.size()) : length;
}

}  // namespace

void RequirePathWithinSqliteLimit(const StoreName& store, bool creating) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  if (!vfs || vfs->mxPathname <= static_cast<int>(JournalSuffix)) return;
  const std::size_t limit = static_cast<std::size_t>(vfs->mxPathname) - JournalSuffix;
  std::size_t longest = 0;
  for (const std::string& path : creating ? std::vector<std::string>{store.Path(), LongestDraftPath(store.Path())}
                                          : std::vector<std::string>{store.Path()}) {
    const std::optional<std::size_t> length = FullPathLength(*vfs, path);
    if (length && *length > longest) longest = *length;
  }
  if (longest <= limit) return;
  const OleString what =
      OLESTR(" cannot be opened. The filename or extension is too long. SQLite opens a file whose full path is at ")
      OLESTR("most ") +
      FromUtf8(std::to_string(limit)) + OLESTR(" bytes long, and ") +
      (creating ? OLESTR("making this store needs one of ") : OLESTR("this store's is ")) +
      FromUtf8(std::to_string(longest)) + OLESTR(".");
  throw StoreFailure(ERROR_FILENAME_EXCED_RANGE, store, what.c_str());
}
