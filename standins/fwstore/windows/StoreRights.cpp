// Rights as Windows grants them: the file's and the folders' access control
// lists, asked by opening them for the access a change needs (an open that
// writes nothing), and the read-only attribute, which refuses every change
// to everyone. That attribute is checked here explicitly because Wine,
// running as root, lets such a file be opened for writing all the same.
#include "StoreRights.h"

#include <filesystem>
#include <vector>

#include "SystemErrors.h"
#include "base/Utf16.h"
#include "base/Win32Handles.h"

namespace {

// 0 when the file or folder could be opened for `access`; the system's code otherwise.
DWORD OpenError(const OleString& path, DWORD access, DWORD flags) noexcept {
  UniqueFileHandle opened(CreateFileW(path.c_str(), access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, flags, nullptr));
  return opened.get() == INVALID_HANDLE_VALUE ? GetLastError() : 0;
}

// A folder is opened as itself (backup semantics) to ask for the right to
// make files in it: SQLite's journal lives beside the store.
DWORD FolderError(const OleString& folder, DWORD access) noexcept {
  return OpenError(folder, access, FILE_FLAG_BACKUP_SEMANTICS);
}

bool Exists(const OleString& path) noexcept {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

OleString FolderOf(const OleString& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? OleString(L".") : folder.native();
}

OleString NearestExistingFolder(OleString folder) {
  while (!Exists(folder)) {
    OleString parent = FolderOf(folder);
    if (parent == folder) break;
    folder = std::move(parent);
  }
  return folder;
}

DWORD WriteAccessError(const std::string& fileName, bool fileExists) noexcept {
  try {
    const OleString file = FromUtf8(fileName);
    const OleString folder = FolderOf(file);
    if (!fileExists) return FolderError(NearestExistingFolder(folder), FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
    if (attributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
    if (DWORD error = OpenError(file, GENERIC_READ | GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL)) return error;
    return FolderError(folder, FILE_ADD_FILE);
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

}  // namespace

std::string StoreFolderOf(const std::string& fileName) {
  return ToUtf8(FolderOf(FromUtf8(fileName)));
}

void RequireWriteAccess(const StoreName& store, bool fileExists) {
  if (DWORD error = WriteAccessError(store.Path(), fileExists)) ThrowForSystemError(store, error);
}

bool MayWriteStore(const std::string& fileName) noexcept {
  return WriteAccessError(fileName, true) == 0;
}
