#include "StoreCreation.h"

#include <atomic>
#include <limits>
#include <vector>

#include <oleplatform.h>

#include "StoreFailures.h"
#include "StoreRights.h"
#include "SystemErrors.h"
#include "base/Win32Handles.h"

namespace {

Utf16String ParentOf(const Utf16String& path) {
  const auto separator = path.find_last_of(OLESTR("\\/"));
  if (separator == Utf16String::npos) return OLESTR(".");
  // "C:\" keeps its separator: without it, it names the current folder of C:.
  if (separator == 2 && path.size() > 1 && path[1] == L':') return path.substr(0, 3);
  return path.substr(0, separator);
}

bool Exists(const Utf16String& path) noexcept {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The store's missing folders, made now and removed again (if still empty)
// unless kept.
class CreatedFolders {
 public:
  explicit CreatedFolders(const std::string& fileName) {
    std::vector<Utf16String> missing;
    for (Utf16String folder = fwstore::FromUtf8(StoreFolderOf(fileName)); !Exists(folder);) {
      missing.push_back(folder);
      Utf16String parent = ParentOf(folder);
      if (parent == folder) break;
      folder = std::move(parent);
    }
    // A destructor does not run for a constructor that throws: the folders
    // made before a later one fails are removed here.
    try {
      for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        if (CreateDirectoryW(folder->c_str(), nullptr)) {
          created_.push_back(*folder);
          continue;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS) ThrowForSystemError(fileName, error);
      }
    } catch (...) {
      RemoveCreated();
      throw;
    }
  }
  ~CreatedFolders() {
    if (!kept_) RemoveCreated();
  }
  CreatedFolders(const CreatedFolders&) = delete;
  CreatedFolders& operator=(const CreatedFolders&) = delete;

  void RemoveCreated() noexcept {
    for (auto folder = created_.rbegin(); folder != created_.rend(); ++folder) RemoveDirectoryW(folder->c_str());
  }

  void Keep() noexcept { kept_ = true; }

 private:
  std::vector<Utf16String> created_;
  bool kept_ = false;
};

std::string DraftPath(const std::string& folder, unsigned number) {
  return folder + "\\.fwstore-new-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(number);
}

// The new store under a name nobody else uses; its name (and a journal that
// a failed write may have left) is removed when done.
class DraftStore {
 public:
  explicit DraftStore(const std::string& fileName) {
    static std::atomic<unsigned> drafts{0};
    const std::string folder = StoreFolderOf(fileName);
    for (;;) {
      path_ = DraftPath(folder, drafts++);
      UniqueFileHandle file(CreateFileW(fwstore::FromUtf8(path_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
      if (file.get() != INVALID_HANDLE_VALUE) return;
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) ThrowForSystemError(fileName, error);
    }
  }
  ~DraftStore() { Remove(); }
  DraftStore(const DraftStore&) = delete;
  DraftStore& operator=(const DraftStore&) = delete;

  const std::string& Path() const noexcept { return path_; }
  void Remove() noexcept {
    try {
      DeleteFileW(fwstore::FromUtf8(path_).c_str());
      DeleteFileW(fwstore::FromUtf8(path_ + "-journal").c_str());
    } catch (...) {
      // Only the conversion can throw (no memory); a draft left behind is not the store.
    }
  }

 private:
  std::string path_;
};

}  // namespace

std::string LongestDraftPath(const std::string& fileName) {
  return DraftPath(StoreFolderOf(fileName), std::numeric_limits<unsigned>::max());
}

bool CreateStore(const std::string& fileName, const std::function<void(Database&)>& write) {
  CreatedFolders folders(fileName);
  DraftStore draft(fileName);
  {
    // Nobody else knows the draft, so nothing waits for it or is waited on.
    Database database = Database::Open(draft.Path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    write(database);
  }
  // Without MOVEFILE_REPLACE_EXISTING a move never replaces a store that
  // another process put there first.
  if (!MoveFileExW(fwstore::FromUtf8(draft.Path()).c_str(), fwstore::FromUtf8(fileName).c_str(),
                   MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
    ThrowForSystemError(fileName, error);
  }
  folders.Keep();
  return true;
}
