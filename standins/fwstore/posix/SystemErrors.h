// A failing file function of the system (its errno), reported as Windows
// reports the same condition.
#pragma once

#include <string>

#include <sys/types.h>

#include "fwstore/StoreName.h"

[[noreturn]] void ThrowForErrno(const StoreName& store, int error);
// Anything but a regular file (`mode` as stat reports it), named for what it is.
[[noreturn]] void ThrowNotARegularFile(const StoreName& store, mode_t mode);
