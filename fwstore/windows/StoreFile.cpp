#include "StoreFile.h"

#include "StoreFailures.h"
#include "SystemErrors.h"
#include "base/Unique.h"
#include "fwstore/Utf16.h"

namespace {

struct FileHandleTraits {
  using type = HANDLE;
  static type Empty() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(type& file) noexcept {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
};

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

StoreFileStart ReadStoreFileStart(const std::string& fileName, std::size_t count) {
  StoreFileStart start;
  const Utf16String path = fwstore::FromUtf8(fileName);
  // A folder cannot be opened as a file at all: tell it apart first.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (IsMissing(error)) return start;
    ThrowForSystemError(fileName, error);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) ThrowNotAFile(fileName, OLESTR(" is a folder, not a rule store."));
  // Shared every way, as SQLite opens it, so that a reader never stands in
  // anyone's way.
  Unique<FileHandleTraits> file(CreateFileW(path.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (IsMissing(error)) return start;
    ThrowForSystemError(fileName, error);
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) ThrowNotAFile(fileName, OLESTR(" is a device, not a rule store."));
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) ThrowForSystemError(fileName, GetLastError());
  start.missing = false;
  start.empty = size.QuadPart == 0;
  start.bytes.resize(count);
  std::size_t got = 0;
  while (got < count) {
    DWORD read = 0;
    if (!ReadFile(file.get(), start.bytes.data() + got, static_cast<DWORD>(count - got), &read, nullptr))
      ThrowForSystemError(fileName, GetLastError());
    if (read == 0) break;
    got += read;
  }
  start.bytes.resize(got);
  return start;
}
