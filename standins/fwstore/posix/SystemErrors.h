// A failing file function of the system (its errno), reported as Windows
// reports the same condition.
#pragma once

#include <string>

#include <sys/types.h>

[[noreturn]] void ThrowForErrno(const std::string& fileName, int error);
// Anything but a regular file (`mode` as stat reports it), named for what it is.
[[noreturn]] void ThrowNotARegularFile(const std::string& fileName, mode_t mode);
