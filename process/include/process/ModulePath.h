// The running executable's own path, as the operating system reports it for
// the process's main module (never the command line).
#pragma once

#include <cstddef>

#include "base/Utf16.h"

// The whole path, however long, exactly as the system names the file. Throws
// EOleSysError when the system cannot tell, or when the path cannot be held
// exactly as text (bytes that are not UTF-8 on POSIX).
OleString ModuleFileName();

// The last part of that path alone, the executable's own name: text wherever
// the name is, even when the folders above it are not (named in bytes that
// are not UTF-8, on POSIX). Throws EOleSysError when the system cannot tell,
// or when the name itself cannot be held exactly as text.
OleString ModuleBaseName();

// Whether `c` ends a directory part of a path on this system.
bool IsPathDelimiter(OLECHAR c) noexcept;

// The length of the directory part of `path`: everything up to and including
// its last delimiter; 0 when it has none.
std::size_t DirectoryPartLength(OleStringView path) noexcept;
