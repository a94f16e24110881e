#include "SystemErrors.h"

#include "StoreFailures.h"
#include "base/Unique.h"

namespace {

struct LocalTextTraits {
  using type = LPWSTR;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& text) noexcept { LocalFree(text); }
};

// The system's own sentence for the code, without its full stop and line end
// (the description adds its own full stop).
Utf16String SystemText(DWORD error) {
  Unique<LocalTextTraits> text;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<LPWSTR>(text.put()), 0, nullptr);
  if (length == 0) return OLESTR("error ") + fwstore::FromUtf8(std::to_string(error));
  Utf16String sentence(text.get(), length);
  while (!sentence.empty() && (sentence.back() == L'\r' || sentence.back() == L'\n' || sentence.back() == L'.' ||
                               sentence.back() == L' '))
    sentence.pop_back();
  return sentence;
}

}  // namespace

EFirewallFailure FailureForSystemError(const std::string& fileName, int code) {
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
      return DiskFull(fileName);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return StoreFailure(ERROR_SHARING_VIOLATION, fileName, OLESTR(" is in use by another process."));
    case ERROR_DIRECTORY:
      return StoreFailure(ERROR_DIRECTORY, fileName, OLESTR(" cannot be reached: a part of its path is not a folder."));
    case ERROR_PATH_NOT_FOUND:
      return StoreFailure(ERROR_PATH_NOT_FOUND, fileName,
                          OLESTR(" cannot be reached: a folder of its path does not exist."));
    case ERROR_FILENAME_EXCED_RANGE:
      return StoreFailure(ERROR_FILENAME_EXCED_RANGE, fileName, OLESTR(" has a name too long for this system."));
    default:
      return CannotOpen(fileName, SystemText(error));
  }
}

void ThrowForSystemError(const std::string& fileName, DWORD error) {
  throw FailureForSystemError(fileName, static_cast<int>(error));
}
