// Owning POSIX file descriptor (-1 when empty); only the POSIX build includes it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "base/Unique.h"

constexpr int NoFileDescriptor() noexcept { return -1; }
using FileDescriptor = UniqueAny<int, &::close, &NoFileDescriptor>;

// Both ends of a pipe. Both close on exec, so that a child started meanwhile
// by another thread holds neither and the reader still sees the end of what
// is written.
struct Pipe {
  FileDescriptor read;
  FileDescriptor write;
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    read.reset(fds[0]);
    write.reset(fds[1]);
  }
};
