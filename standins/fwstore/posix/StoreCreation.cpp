#include "StoreCreation.h"

#include <atomic>
#include <limits>
#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StoreFailures.h"
#include "StoreRights.h"
#include "SystemErrors.h"
#include "base/FileDescriptor.h"

namespace {

std::string ParentOf(const std::string& path) {
  return StoreFolderOf(path);
}

// So that a name just given survives a power cut. A folder that cannot be
// synced is no reason to fail a change already made.
void SyncFolder(const std::string& folder) noexcept {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

// The store's missing folders, made now and removed again (if still empty)
// unless kept.
class CreatedFolders {
 public:
  explicit CreatedFolders(const std::string& fileName) {
    // A destructor does not run for a constructor that throws: the folders
    // made before a later one fails (a name too long, a part that is a
    // file) are removed here.
    try {
      std::filesystem::path partial;
      for (const auto& part : std::filesystem::path(StoreFolderOf(fileName))) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0755) == 0) {
          created_.push_back(partial.string());
        } else if (errno != EEXIST) {
          ThrowForErrno(fileName, errno);
        }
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
    for (auto folder = created_.rbegin(); folder != created_.rend(); ++folder) ::rmdir(folder->c_str());
  }

  void KeepAndSync() noexcept {
    kept_ = true;
    for (const std::string& folder : created_) SyncFolder(ParentOf(folder));
  }

 private:
  std::vector<std::string> created_;
  bool kept_ = false;
};

std::string DraftPath(const std::string& folder, unsigned number) {
  return folder + "/.fwstore-new-" + std::to_string(::getpid()) + "-" + std::to_string(number);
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
      const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
      FileDescriptor fd(::open(path_.c_str(), flags, 0644));
      if (fd.get() >= 0) return;
      if (errno != EEXIST) ThrowForErrno(fileName, errno);
    }
  }
  ~DraftStore() { Remove(); }
  DraftStore(const DraftStore&) = delete;
  DraftStore& operator=(const DraftStore&) = delete;

  const std::string& Path() const noexcept { return path_; }
  void Remove() noexcept {
    ::unlink(path_.c_str());
    ::unlink((path_ + "-journal").c_str());
  }

 private:
  std::string path_;
};

}  // namespace

std::string LongestDraftPath(const std::string& fileName) {
  return DraftPath(StoreFolderOf(fileName), std::numeric_limits<unsigned>::max());
}

bool CreateStore(const std::string& fileName, const std::function<void(Database&)>& write) {
  // stat found nothing there. A link that lstat finds now points at nothing;
  // any other file is a store that another process has just put in place,
  // which the caller opens as it opens any existing store.
  struct stat info {};
  if (::lstat(fileName.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode) && ::stat(fileName.c_str(), &info) != 0) ThrowDanglingLink(fileName);
    return false;
  }

  CreatedFolders folders(fileName);
  DraftStore draft(fileName);
  {
    // Nobody else knows the draft, so nothing waits for it or is waited on.
    Database database = Database::Open(draft.Path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    write(database);
  }
  if (::link(draft.Path().c_str(), fileName.c_str()) != 0) {
    if (errno == EEXIST) return false;
    // Not a missing right: the draft is ours.
    if (errno == EPERM || errno == EOPNOTSUPP) ThrowNoHardLinks(fileName);
    ThrowForErrno(fileName, errno);
  }
  draft.Remove();
  folders.KeepAndSync();
  SyncFolder(StoreFolderOf(fileName));
  return true;
}
