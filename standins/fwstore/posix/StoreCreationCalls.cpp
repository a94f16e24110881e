// Making a store with the POSIX file functions. The new store gets its name
// with link(2), which never replaces a file and never follows a link; the
// folders' new names are synced by hand, as the system syncs none of them.
#include "StoreCreationCalls.h"

#include <cerrno>
#include <climits>

#include <dirent.h>
#include <signal.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/FileDescriptor.h"
#include "base/Unique.h"

namespace {

struct FolderStreamTraits {
  using type = DIR*;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& folder) noexcept {
    if (folder) ::closedir(folder);
  }
};

CreationStep Failed(int error) noexcept {
  return {CreationStep::Kind::Failed, error};
}

class PosixCreationCalls final : public StoreCreationCalls {
 public:
  NameHolder WhatHasName(const std::string& path) const override {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return NameHolder::Nothing;
    if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0) return NameHolder::LinkToNothing;
    return NameHolder::Something;
  }

  CreationStep MakeFolder(const std::string& folder) const override {
    if (::mkdir(folder.c_str(), 0755) == 0) return {};
    if (errno == EEXIST) return {CreationStep::Kind::NameTaken, errno};
    if (errno == ENOENT) return {CreationStep::Kind::ParentMissing, errno};
    return Failed(errno);
  }

  CreationStep CreateNewFile(const std::string& path) const override {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    FileDescriptor fd(::open(path.c_str(), flags, 0644));
    if (fd.get() >= 0) return {};
    if (errno == EEXIST) return {CreationStep::Kind::NameTaken, errno};
    return Failed(errno);
  }

  CreationStep PublishWithoutReplacing(const std::string& draft, const std::string& fileName) const override {
    if (::link(draft.c_str(), fileName.c_str()) == 0) return {};
    if (errno == EEXIST) return {CreationStep::Kind::NameTaken, errno};
    // The file system's answer, not a missing right: the draft is ours.
    if (errno == EPERM || errno == EOPNOTSUPP) return {CreationStep::Kind::NoHardLinks, errno};
    return Failed(errno);
  }

  void RemoveFile(const std::string& path) const noexcept override { ::unlink(path.c_str()); }

  void RemoveFolder(const std::string& folder) const noexcept override { ::rmdir(folder.c_str()); }

  void SyncFolder(const std::string& folder) const noexcept override {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
  }

  std::vector<std::string> NamesIn(const std::string& folder) const override {
    std::vector<std::string> names;
    const Unique<FolderStreamTraits> stream(::opendir(folder.c_str()));
    if (!stream.get()) return names;
    while (const dirent* entry = ::readdir(stream.get())) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    return names;
  }

  // A process of another user answers EPERM: it runs all the same.
  bool ProcessRuns(std::uint64_t processId) const noexcept override {
    if (processId == 0 || processId > static_cast<std::uint64_t>(INT_MAX)) return true;
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno != ESRCH;
  }
};

}  // namespace

const char PathSeparator[] = "/";

const StoreCreationCalls& SystemCreationCalls() {
  static const PosixCreationCalls calls;
  return calls;
}
