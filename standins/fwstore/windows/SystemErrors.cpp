/*
 * Translates Windows error codes into the firewall's failures. Codes with a meaning of their own
 * for a store get a fixed HRESULT or sentence, and the rest carry the system's message through
 * CannotOpen. ThrowForSystemError throws what FailureForSystemError builds, so both report a code
 * alike.
 */
#include "SystemErrors.h"

#include "StoreFailures.h"
#include "base/SystemMessageTable.h"

namespace {

// The system's own sentence for the code, without its full stop and line end
// (the description adds its own full stop).
OleString SystemText(DWORD error) {
  std::optional<OleString> sentence = LookUpSystemMessage(error);
  // A code without a message, say 433, reads "error 433".
  if (!sentence) return OLESTR("error ") + FromUtf8(std::to_string(error));
  // Messages may end in a full stop and a line break, so characters go one by one: "Access is
  // denied.\r\n" becomes "Access is denied".
  while (!sentence->empty() && (sentence->back() == L'\r' || sentence->back() == L'\n' ||
                                sentence->back() == L'.' || sentence->back() == L' '))
    sentence->pop_back();
  return *sentence;
}

}  // namespace

EFirewallFailure FailureForSystemError(const StoreName& store, int code) {
  const auto error = static_cast<DWORD>(code);
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EFirewallFailure(E_ACCESSDENIED);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return EFirewallFailure(E_OUTOFMEMORY);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return DiskFull(store);
    // A lock violation is reported under the sharing violation's code, so callers see one code for
    // a store in use.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return StoreFailure(ERROR_SHARING_VIOLATION, store, OLESTR(" is in use by another process."));
    case ERROR_DIRECTORY:
      return StoreFailure(ERROR_DIRECTORY, store, OLESTR(" cannot be reached: a part of its path is not a folder."));
    case ERROR_PATH_NOT_FOUND:
      return StoreFailure(ERROR_PATH_NOT_FOUND, store,
                          OLESTR(" cannot be reached: a folder of its path does not exist."));
    case ERROR_FILENAME_EXCED_RANGE:
      return StoreFailure(ERROR_FILENAME_EXCED_RANGE, store, OLESTR(" has a name too long for this system."));
    default:
      return CannotOpen(store, SystemText(error));
  }
}

void ThrowForSystemError(const StoreName& store, DWORD error) {
  throw FailureForSystemError(store, static_cast<int>(error));
}

// A missing folder (ERROR_PATH_NOT_FOUND) does not count: only the file itself may be absent.
bool MeansNoSuchFile(int error) noexcept {
  return static_cast<DWORD>(error) == ERROR_FILE_NOT_FOUND;
}
