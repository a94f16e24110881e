// A build path (Z:/...), as CMake hands it to the Windows tests, written as
// Windows writes it. The build's paths are ASCII.
#pragma once

#include <string>

std::wstring WindowsPath(const char* path);
