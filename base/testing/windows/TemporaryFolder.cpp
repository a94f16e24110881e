/*
 * Makes a randomly named test folder under the system's temporary folder, keeps its path as UTF-8
 * and deletes it at the end.
 */
#include "base/testing/TemporaryFolder.h"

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
    // CreateDirectoryW fails on a name already taken, so success means the folder is new. Only a
    // taken name is worth another number; other errors end the loop at once.
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
      path_ = ToUtf8(folder);
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a folder like " + prefix);
}

TemporaryFolder::~TemporaryFolder() {
  // Takes the error, so that a file still held open does not throw out of the destructor.
  std::error_code ignored;
  fs::remove_all(FromUtf8(path_), ignored);
}
