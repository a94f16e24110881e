/*
 * Makes a test's folder under the first temporary folder that other users can reach, opens it to
 * them and deletes it at the end.
 */
#include "base/testing/TemporaryFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

bool OthersMay(const fs::path& path, mode_t permission) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & permission) == permission;
}

fs::path FolderOthersMayEnter() {
  std::error_code ignored;
  for (const fs::path& base : {fs::temp_directory_path(ignored), fs::path("/tmp"), fs::path("/var/tmp"),
                               fs::path("/dev/shm")})
    if (!base.empty() && OthersMayEnter(base)) return base;
  throw std::runtime_error("no temporary folder that other users may enter");
}

}  // namespace

// Entering a folder takes search permission on those above it too: for /tmp/a the walk checks /,
// /tmp and /tmp/a. A path that cannot be resolved or read counts as closed.
bool OthersMayEnter(const fs::path& folder) {
  std::error_code error;
  const fs::path full = fs::weakly_canonical(fs::absolute(folder, error), error);
  if (error) return false;
  fs::path walked = full.root_path();
  if (!OthersMay(walked, S_IXOTH)) return false;
  for (const fs::path& part : full.relative_path()) {
    walked /= part;
    if (!OthersMay(walked, S_IXOTH)) return false;
  }
  return true;
}

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
  // mkdtemp writes the random part over the six X in this very buffer.
  std::string pattern = (FolderOthersMayEnter() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder like " + pattern);
  path_ = pattern;
  // mkdtemp makes the folder with mode 0700, which would keep others out.
  fs::permissions(path_, fs::perms(0755));
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}
