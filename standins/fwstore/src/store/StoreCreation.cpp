#include "StoreCreation.h"

#include <atomic>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "StoreFailures.h"
#include "StoreRights.h"
#include "ThisProcess.h"

namespace {

using Kind = CreationStep::Kind;

[[noreturn]] void ThrowFor(const StoreName& store, const CreationStep& step) {
  throw FailureForSystemError(store, step.error);
}

// The store's missing folders, made now and removed again (if still empty)
// unless kept. A folder that another process makes meanwhile is theirs and
// stays.
class CreatedFolders {
 public:
  CreatedFolders(const StoreCreationCalls& calls, const StoreName& store) : calls_(calls), store_(store) {
    // A destructor does not run for a constructor that throws: the folders
    // made before a later one fails (a name too long, a part that is a
    // file) are removed here.
    try {
      Make(StoreFolderOf(store.Path()));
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

  void KeepAndSync() noexcept {
    kept_ = true;
    for (const MadeFolder& folder : created_) calls_.SyncFolder(folder.parent);
  }

 private:
  // Only a folder whose parent is missing is gone up from, so an existing
  // root (or drive) is never asked to be made.
  void Make(const std::string& folder) {
    CreationStep made = calls_.MakeFolder(folder);
    std::string parent;
    if (made.kind == Kind::ParentMissing) {
      parent = StoreFolderOf(folder);
      if (parent == folder) ThrowFor(store_, made);
      Make(parent);
      made = calls_.MakeFolder(folder);
    }
    if (made.kind == Kind::NameTaken) return;
    if (made.kind != Kind::Done) ThrowFor(store_, made);
    created_.push_back({folder, parent.empty() ? StoreFolderOf(folder) : std::move(parent)});
  }

  void RemoveCreated() noexcept {
    for (auto folder = created_.rbegin(); folder != created_.rend(); ++folder) calls_.RemoveFolder(folder->path);
  }

  struct MadeFolder {
    std::string path;
    std::string parent;  // where its name is to be synced, found while nothing may fail yet
  };

  const StoreCreationCalls& calls_;
  const StoreName& store_;
  std::vector<MadeFolder> created_;
  bool kept_ = false;
};

constexpr std::string_view DraftPrefix = ".fwstore-new-";
constexpr std::string_view JournalSuffix = "-journal";

std::string DraftPath(const std::string& folder, unsigned number) {
  return folder + PathSeparator + std::string(DraftPrefix) + std::to_string(ThisProcessId()) + "-" +
         std::to_string(number);
}

// The number of the process whose draft (or draft's journal) has that name;
// none for any other name.
std::optional<std::uint64_t> DraftCreator(std::string_view name) {
  if (!name.starts_with(DraftPrefix)) return std::nullopt;
  name.remove_prefix(DraftPrefix.size());
  if (name.ends_with(JournalSuffix)) name.remove_suffix(JournalSuffix.size());
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size() || dash > 19) return std::nullopt;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (i != dash && !isDigit(name[i])) return std::nullopt;
  std::uint64_t creator = 0;
  for (const char digit : name.substr(0, dash)) creator = creator * 10 + static_cast<std::uint64_t>(digit - '0');
  return creator;
}

// A creator killed while it made a new store leaves its draft (and the
// draft's journal) beside the store, where nothing else would ever remove
// it. Only the drafts of processes that no longer run go: a running
// creator's draft is about to become the store, and this process's own
// belong to its other threads.
void RemoveDraftsOfEndedCreators(const StoreCreationCalls& calls, const std::string& folder) {
  for (const std::string& name : calls.NamesIn(folder)) {
    const std::optional<std::uint64_t> creator = DraftCreator(name);
    if (creator && *creator != ThisProcessId() && !calls.ProcessRuns(*creator))
      calls.RemoveFile(folder + PathSeparator + name);
  }
}

// The new store under a name nobody else uses; its name (and a journal that
// a failed write may have left) is removed once, when given up or when done.
// Once removed the name may be taken by another creator's draft, which a
// second remove would take away from under it.
class DraftStore {
 public:
  DraftStore(const StoreCreationCalls& calls, const StoreName& store) : calls_(calls) {
    static std::atomic<unsigned> drafts{0};
    const std::string folder = StoreFolderOf(store.Path());
    for (;;) {
      path_ = DraftPath(folder, drafts++);
      journal_ = path_ + "-journal";
      const CreationStep created = calls_.CreateNewFile(path_);
      if (created.kind == Kind::Done) break;
      if (created.kind != Kind::NameTaken) ThrowFor(store, created);
    }
  }
  ~DraftStore() { Remove(); }
  DraftStore(const DraftStore&) = delete;
  DraftStore& operator=(const DraftStore&) = delete;

  const std::string& Path() const noexcept { return path_; }
  // Removes the draft's names and gives them up; later calls do nothing.
  void Remove() noexcept {
    if (removed_) return;
    removed_ = true;
    calls_.RemoveFile(path_);
    calls_.RemoveFile(journal_);
  }

 private:
  const StoreCreationCalls& calls_;
  std::string path_;
  std::string journal_;
  bool removed_ = false;
};

}  // namespace

std::string LongestDraftPath(const std::string& fileName) {
  return DraftPath(StoreFolderOf(fileName), std::numeric_limits<unsigned>::max());
}

bool CreateStore(const StoreName& store, const std::function<void(StoreConnection&)>& write) {
  return CreateStore(SystemCreationCalls(), store, write);
}

bool CreateStore(const StoreCreationCalls& calls, const StoreName& store,
                 const std::function<void(StoreConnection&)>& write) {
  // The caller found nothing there. A link found now points at nothing; any
  // other file is a store that another process has just put in place, which
  // the caller opens as it opens any existing store.
  switch (calls.WhatHasName(store.Path())) {
    case NameHolder::Nothing:
      break;
    case NameHolder::LinkToNothing:
      ThrowDanglingLink(store);
    case NameHolder::Something:
      return false;
  }

  CreatedFolders folders(calls, store);
  RemoveDraftsOfEndedCreators(calls, StoreFolderOf(store.Path()));
  DraftStore draft(calls, store);
  {
    // Nobody else knows the draft, so nothing waits for it or is waited on.
    // Its messages name the store it becomes.
    StoreConnection database(store, Database::Open(draft.Path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX));
    write(database);
  }
  const CreationStep published = calls.PublishWithoutReplacing(draft.Path(), store.Path());
  switch (published.kind) {
    case Kind::Done:
      break;
    case Kind::NameTaken:
      return false;
    case Kind::NoHardLinks:
      // Not a missing right: the draft is ours.
      ThrowNoHardLinks(store);
    default:
      ThrowFor(store, published);
  }
  draft.Remove();
  folders.KeepAndSync();
  calls.SyncFolder(StoreFolderOf(store.Path()));
  return true;
}
