#include "fwstore/testing/Environment.h"

#include <windows.h>

#include "base/Utf16.h"

// The process's own environment block, which fwstore.dll reads in this
// process too.
void SetEnvironmentValue(const std::string& name, const std::string& value) {
  SetEnvironmentVariableW(FromUtf8(name).c_str(), FromUtf8(value).c_str());
}

void RemoveEnvironmentValue(const std::string& name) { SetEnvironmentVariableW(FromUtf8(name).c_str(), nullptr); }

std::optional<std::string> EnvironmentValue(const std::string& name) {
  const std::wstring wideName = FromUtf8(name);
  // The size with the terminator first, then the value; unset answers 0.
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  if (length >= size) return std::nullopt;  // grown in between: no test does that
  value.resize(length);
  return ToUtf8(value);
}
