// Owning POSIX file descriptor (-1 when empty); only the POSIX build includes it.
#pragma once

#include <unistd.h>

#include "base/Unique.h"

struct FileDescriptorTraits {
  using type = int;
  static type Empty() noexcept { return -1; }
  static void Close(type& fd) noexcept {
    if (fd >= 0) ::close(fd);
  }
};
using FileDescriptor = Unique<FileDescriptorTraits>;
