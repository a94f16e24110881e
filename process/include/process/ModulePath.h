// The running executable's own path, as the operating system reports it for
// the process's main module (never the command line).
#pragma once

#include "ole/OleString.h"

// The whole path, however long. Throws EOleSysError when the system cannot tell.
OleString ModuleFileName();

// Whether `c` ends a directory part of a path on this system.
bool IsPathDelimiter(OLECHAR c) noexcept;
