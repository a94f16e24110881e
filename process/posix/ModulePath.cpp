// The running executable's path on Linux: the kernel's link /proc/self/exe,
// which names the file that was executed, whatever argv[0] says.
#include "process/ModulePath.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "ole/Errors.h"

namespace {

// The Windows status a caller of the Windows function would have seen.
HRESULT StatusOf(int error) noexcept {
  switch (error) {
    case ENOENT: return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case EACCES: return E_ACCESSDENIED;
    case ENOMEM: return E_OUTOFMEMORY;
    default: return E_FAIL;
  }
}

// The path as text, exactly or not at all: bytes that are not UTF-8 would
// become U+FFFD, and a rule would then name a program that is not this one.
// Refused as Windows refuses bytes that do not convert (MultiByteToWideChar
// with MB_ERR_INVALID_CHARS).
OleString PathText(std::string_view bytes) {
  OleString text = FromUtf8(bytes);
  if (ToUtf8(text) != bytes) OleCheck(HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION));
  return text;
}

// The link's bytes, whole.
std::string OwnPathBytes() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) {
      OleCheck(StatusOf(errno));
      continue;  // not reached: a failing status throws
    }
    // readlink cuts silently; only a result shorter than the buffer is known whole.
    if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

OleString ModuleFileName() { return PathText(OwnPathBytes()); }

OleString ModuleBaseName() {
  const std::string path = OwnPathBytes();
  // '/' is one byte in UTF-8 and never part of another character, so the
  // name can be cut off before it is converted.
  const std::size_t slash = path.rfind('/');
  return PathText(std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1));
}

bool IsPathDelimiter(OLECHAR c) noexcept { return c == u'/'; }
