#include "WindowsPath.h"

#include <windows.h>

#include <stdexcept>

std::wstring WindowsPath(const char* path) {
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (length == 0) throw std::runtime_error(std::string("not UTF-8: ") + path);
  std::wstring windows(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, windows.data(), length);
  windows.pop_back();  // the terminating NUL
  for (wchar_t& c : windows)
    if (c == L'/') c = L'\\';
  return windows;
}
