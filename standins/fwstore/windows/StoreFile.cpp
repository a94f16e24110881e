#include "StoreFile.h"

#include "StoreFailures.h"
#include "SystemErrors.h"
#include "base/Utf16.h"
#include "base/Win32Handles.h"

namespace {

// ERROR_NO_SUCH_DEVICE, "A device which does not exist was specified.",
// which not every toolchain's headers name.
constexpr DWORD NoSuchDevice = 433;

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Nothing at the store's place, as far as the system shows, or a symbolic
// link to nothing, which is no empty store: the store it named is missing,
// and a new one would replace the link. Wine shows such a (Unix) link to no
// look but one: a search for its exact name ends with "no more files" where
// a name that is not there is "not found".
StoreFileStart NothingThere(const StoreName& store, const OleString& path) {
  WIN32_FIND_DATAW found;
  const UniqueFindHandle search(FindFirstFileW(path.c_str(), &found));
  if (search.get() == INVALID_HANDLE_VALUE && GetLastError() == ERROR_NO_MORE_FILES) ThrowDanglingLink(store);
  return StoreFileStart{};
}

// What a file is whose attributes the system refuses to give: under Wine a
// named pipe, a socket or a device of the Unix file system. Opened for no
// access at all, which Wine does without waiting for a pipe's writer.
[[noreturn]] void ThrowNotAPlainFile(const StoreName& store, const OleString& path) {
  const UniqueFileHandle file(CreateFileW(path.c_str(), 0,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    // Wine opens it with open(2), which refuses a socket with ENXIO.
    if (GetLastError() == NoSuchDevice)
      ThrowNotAFile(store, OLESTR(" is a socket (or a device without a driver), not a rule store."));
    ThrowNotAFile(store, OLESTR(" is not a regular file, so not a rule store."));
  }
  switch (GetFileType(file.get())) {
    case FILE_TYPE_PIPE:
      ThrowNotAFile(store, OLESTR(" is a named pipe, not a rule store."));
    case FILE_TYPE_CHAR:
      ThrowNotAFile(store, OLESTR(" is a device, not a rule store."));
    default:
      ThrowNotAFile(store, OLESTR(" is not a regular file, so not a rule store."));
  }
}

// Windows takes names of up to 255 characters in each part of a path. Wine
// reports a longer one as a file not found, so it is measured here.
constexpr std::size_t LongestName = 255;

bool HasNameTooLong(const OleString& path) {
  std::size_t length = 0;
  for (const OLECHAR c : path) {
    length = c == L'\\' || c == L'/' ? 0 : length + 1;
    if (length > LongestName) return true;
  }
  return false;
}

bool EndsInSeparator(const std::string& fileName) {
  return !fileName.empty() && (fileName.back() == '\\' || fileName.back() == '/');
}

}  // namespace

StoreFileStart ReadStoreFileStart(const StoreName& store, std::size_t count) {
  StoreFileStart start;
  // "x\" names the folder x: a store by that name is a folder, or would be
  // made as one.
  if (EndsInSeparator(store.Path())) ThrowNotAFile(store, EndsInSeparatorText);
  const OleString path = FromUtf8(store.Path());
  if (HasNameTooLong(path)) ThrowForSystemError(store, ERROR_FILENAME_EXCED_RANGE);
  // A folder cannot be opened as a file at all: tell it apart first.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (IsMissing(error)) return NothingThere(store, path);
    if (error == ERROR_INVALID_PARAMETER) ThrowNotAPlainFile(store, path);
    ThrowForSystemError(store, error);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) ThrowNotAFile(store, OLESTR(" is a folder, not a rule store."));
  // Shared every way, as SQLite opens it, so that a reader never stands in
  // anyone's way.
  UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Windows gives a link's own attributes; a link to nothing fails to open.
    if (IsMissing(error) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) ThrowDanglingLink(store);
    if (IsMissing(error)) return NothingThere(store, path);
    ThrowForSystemError(store, error);
  }
  if (GetFileType(file.get()) == FILE_TYPE_PIPE) ThrowNotAFile(store, OLESTR(" is a named pipe, not a rule store."));
  if (GetFileType(file.get()) != FILE_TYPE_DISK) ThrowNotAFile(store, OLESTR(" is a device, not a rule store."));
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) ThrowForSystemError(store, GetLastError());
  start.missing = false;
  start.empty = size.QuadPart == 0;
  start.bytes.resize(count);
  std::size_t got = 0;
  while (got < count) {
    DWORD read = 0;
    if (!ReadFile(file.get(), start.bytes.data() + got, static_cast<DWORD>(count - got), &read, nullptr))
      ThrowForSystemError(store, GetLastError());
    if (read == 0) break;
    got += read;
  }
  start.bytes.resize(got);
  return start;
}

// The type of what is there shows only once it is open.
bool IsStoreFileThere(const StoreName& store) {
  return !ReadStoreFileStart(store, 0).missing;
}

std::optional<StoreFileIdentity> IdentifyStoreFile(const std::string& fileName) noexcept {
  try {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(FromUtf8(fileName).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    const auto time = [](const FILETIME& t) { return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
    return StoreFileIdentity{{time(data.ftCreationTime), time(data.ftLastWriteTime),
                              (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow, 0, 0}};
  } catch (...) {
    return std::nullopt;  // no memory for the name: the file is checked as one never seen
  }
}
