// What POSIX tells of a file beyond its bytes.
#pragma once

#include <string>

// What is at `path`, without opening anything but a regular file: its type
// and inode, and for a regular file its bytes; empty when nothing is there.
std::string FileState(const std::string& path);
// Its permission bits; 0 when nothing is there.
unsigned FileMode(const std::string& path);
