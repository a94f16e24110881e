// The running executable's path on Windows: the file name of the process's
// main module, however long (paths may exceed MAX_PATH with long-path support).
#include "process/ModulePath.h"

#include "ole/Errors.h"

namespace {

// Beyond the longest path Windows can name, growing cannot help.
constexpr DWORD LongestPath = 0x10000;

HRESULT LastFailure() noexcept {
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

}  // namespace

OleString ModuleFileName() {
  OleString path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
    if (length == 0) {
      OleCheck(LastFailure());
      continue;  // not reached: a failing status throws
    }
    // A cut result fills the buffer exactly (with ERROR_INSUFFICIENT_BUFFER
    // since Vista, without an error before).
    if (length < size) {
      path.resize(length);
      return path;
    }
    if (size >= LongestPath) OleCheck(HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    path.resize(static_cast<std::size_t>(size) * 2);
  }
}

bool IsPathDelimiter(OLECHAR c) noexcept { return c == L'\\' || c == L':'; }

OleString ModuleBaseName() {
  // Windows names every path in UTF-16: the whole path always holds the name.
  const OleString path = ModuleFileName();
  return path.substr(DirectoryPartLength(path));
}
