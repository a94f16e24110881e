// A failing file function of the system, reported as Windows reports the
// same condition.
#pragma once

#include <string>

[[noreturn]] void ThrowForErrno(const std::string& fileName, int error);
