#include "fwstore/testing/TemporaryFolder.h"

#include <random>
#include <stdexcept>
#include <system_error>

#include <windows.h>

namespace fs = std::filesystem;

namespace {

// UTF-8 both ways through the path type, which holds UTF-16 on Windows.
fs::path FromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  if (error) throw std::runtime_error("no temporary folder");
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = temporary / FromUtf8(prefix + "-" + std::to_string(random()));
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
      path_ = ToUtf8(folder);
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a folder like " + prefix);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  fs::remove_all(FromUtf8(path_), ignored);
}

// The process's own environment block, which fwstore.dll reads in this
// process too.
void SetEnvironmentValue(const std::string& name, const std::string& value) {
  SetEnvironmentVariableW(FromUtf8(name).c_str(), FromUtf8(value).c_str());
}

void RemoveEnvironmentValue(const std::string& name) { SetEnvironmentVariableW(FromUtf8(name).c_str(), nullptr); }

std::optional<std::string> EnvironmentValue(const std::string& name) {
  const std::wstring wideName = FromUtf8(name).wstring();
  // The size with the terminator first, then the value; unset answers 0.
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  if (length >= size) return std::nullopt;  // grown in between: no test does that
  value.resize(length);
  return ToUtf8(fs::path(value));
}
