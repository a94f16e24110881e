// Making a store with the Windows file functions. The new store gets its
// name by a move without MOVEFILE_REPLACE_EXISTING, which never replaces a
// store that another process put there first, and with write-through, which
// returns only once the move is on disk: no folder is left to sync.
#include "StoreCreationCalls.h"

#include <oleplatform.h>

#include "base/Utf16.h"
#include "base/Win32Handles.h"

namespace {

bool Exists(const OleString& path) noexcept {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The answer for the code of a call that failed at making a file.
CreationStep FailedToMake(DWORD error) noexcept {
  const bool taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
  return {taken ? CreationStep::Kind::NameTaken : CreationStep::Kind::Failed, static_cast<int>(error)};
}

class WindowsCreationCalls final : public StoreCreationCalls {
 public:
  // A link is followed here as the rest of the store's Windows half follows
  // it: only something there at all stops a creation early.
  NameHolder WhatHasName(const std::string& path) const override {
    return Exists(FromUtf8(path)) ? NameHolder::Something : NameHolder::Nothing;
  }

  CreationStep MakeFolder(const std::string& folder) const override {
    const OleString name = FromUtf8(folder);
    // Asked first: a drive's root that exists is refused with access denied
    // rather than reported as there.
    if (Exists(name)) return {CreationStep::Kind::NameTaken, ERROR_ALREADY_EXISTS};
    if (CreateDirectoryW(name.c_str(), nullptr)) return {};
    const DWORD error = GetLastError();
    if (error == ERROR_PATH_NOT_FOUND) return {CreationStep::Kind::ParentMissing, static_cast<int>(error)};
    return FailedToMake(error);
  }

  CreationStep CreateNewFile(const std::string& path) const override {
    UniqueFileHandle file(CreateFileW(FromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() != INVALID_HANDLE_VALUE) return {};
    return FailedToMake(GetLastError());
  }

  CreationStep PublishWithoutReplacing(const std::string& draft, const std::string& fileName) const override {
    if (MoveFileExW(FromUtf8(draft).c_str(), FromUtf8(fileName).c_str(), MOVEFILE_WRITE_THROUGH))
      return {};
    return FailedToMake(GetLastError());
  }

  void RemoveFile(const std::string& path) const noexcept override {
    try {
      DeleteFileW(FromUtf8(path).c_str());
    } catch (...) {
      // Only the conversion can throw (no memory); a draft left behind is not the store.
    }
  }

  void RemoveFolder(const std::string& folder) const noexcept override {
    try {
      RemoveDirectoryW(FromUtf8(folder).c_str());
    } catch (...) {
      // As above: an empty folder left behind holds nothing of the store.
    }
  }

  // CreateDirectoryW and the write-through move leave nothing to flush.
  void SyncFolder(const std::string&) const noexcept override {}

  std::vector<std::string> NamesIn(const std::string& folder) const override {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const UniqueFindHandle search(FindFirstFileW((FromUtf8(folder) + L"\\*").c_str(), &found));
    if (search.get() == INVALID_HANDLE_VALUE) return names;
    do {
      const OleString name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(ToUtf8(name));
    } while (FindNextFileW(search.get(), &found));
    return names;
  }

  // A process that may not be opened (another user's) runs all the same;
  // one that has ended may still be held open by someone, and then has an
  // exit code.
  bool ProcessRuns(std::uint64_t processId) const noexcept override {
    if (processId > 0xFFFFFFFFu) return true;
    const UniqueHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId)));
    if (!process.get()) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD exitCode = 0;
    return !GetExitCodeProcess(process.get(), &exitCode) || exitCode == STILL_ACTIVE;
  }
};

}  // namespace

const char PathSeparator[] = "\\";

const StoreCreationCalls& SystemCreationCalls() {
  static const WindowsCreationCalls calls;
  return calls;
}
