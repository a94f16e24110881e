// A build path (Z:/...), as CMake hands it to the Windows tests (UTF-8),
// written as Windows writes it. The build may lie in a folder whose name
// holds letters outside ASCII.
#pragma once

#include <string>

std::wstring WindowsPath(const char* path);
