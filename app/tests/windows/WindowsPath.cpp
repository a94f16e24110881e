#include "WindowsPath.h"

std::wstring WindowsPath(const char* path) {
  std::wstring windows;
  for (const char* c = path; *c; ++c) windows += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
  return windows;
}
