#include "StoreFile.h"

#include <cerrno>
#include <string>

#include <sys/stat.h>

#include "StoreFailures.h"
#include "StoreRights.h"
#include "SystemErrors.h"

StoreFileLook LookAtStoreFile(const StoreName& store) {
  // "x/" names the folder x: a store by that name is a folder, or would be
  // made as one.
  if (!store.Path().empty() && store.Path().back() == '/') ThrowNotAFile(store, EndsInSeparatorText);
  struct stat info {};
  if (::stat(store.Path().c_str(), &info) != 0) {
    if (errno != ENOENT) ThrowForErrno(store, errno);
    // A link to nothing is no empty store: the store it pointed to is
    // missing, and a new one would be made where whoever made the link chose.
    if (::lstat(store.Path().c_str(), &info) == 0 && S_ISLNK(info.st_mode)) ThrowDanglingLink(store);
    return StoreFileLook::Missing;
  }
  // Only a regular file is opened: opening a named pipe for reading waits
  // for a writer, and opening a device may do anything the device does.
  if (!S_ISREG(info.st_mode)) ThrowNotARegularFile(store, info.st_mode);
  return info.st_size == 0 ? StoreFileLook::Empty : StoreFileLook::There;
}

void MakeStoreFolder(const StoreName& store) {
  const std::string folder = StoreFolderOf(store.Path());
  // Each missing part in turn, from the root down; a part that is there
  // (made by another process meanwhile, say) is used.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) ThrowForErrno(store, errno);
    if (end == std::string::npos) return;
  }
}
