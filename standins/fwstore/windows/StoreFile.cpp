#include "StoreFile.h"

#include "StoreFailures.h"
#include "StoreRights.h"
#include "SystemErrors.h"
#include "base/Win32Handles.h"
#include "base/Utf16.h"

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
StoreFileLook NothingThere(const StoreName& store, const OleString& path) {
  WIN32_FIND_DATAW found;
  const UniqueFindHandle search(FindFirstFileW(path.c_str(), &found));
  if (search.get() == INVALID_HANDLE_VALUE && GetLastError() == ERROR_NO_MORE_FILES) ThrowDanglingLink(store);
  return StoreFileLook::Missing;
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

StoreFileLook LookAtStoreFile(const StoreName& store) {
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
  // What is there shows only once it is open: opened for no access to its
  // data, shared every way, so that the look never stands in anyone's way.
  const UniqueFileHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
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
  return size.QuadPart == 0 ? StoreFileLook::Empty : StoreFileLook::There;
}

void MakeStoreFolder(const StoreName& store) {
  const OleString folder = FromUtf8(StoreFolderOf(store.Path()));
  // Each missing part in turn, from the drive down; a part that is there
  // (made by another process meanwhile, say) is used.
  for (std::size_t end = folder.find_first_of(L"\\/", 3);; end = folder.find_first_of(L"\\/", end + 1)) {
    const OleString part = folder.substr(0, end);
    if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      ThrowForSystemError(store, GetLastError());
    if (end == OleString::npos) return;
  }
}
