// Reads the resources of an executable file the way the shell and the loader
// do: the file is mapped as an image resource, never run.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Win32Handles.h"

class ExecutableResources {
 public:
  // Throws std::runtime_error when the file cannot be mapped.
  explicit ExecutableResources(const std::wstring& path);

  // Names of the resources of one type, in the order the system lists them;
  // numeric identifiers are written "#<n>", as the resource functions accept them.
  std::vector<std::wstring> Names(LPCWSTR type) const;
  std::vector<WORD> Languages(LPCWSTR type, LPCWSTR name) const;
  // The raw bytes of one resource; throws std::runtime_error if it is absent.
  std::vector<std::uint8_t> Bytes(LPCWSTR type, LPCWSTR name, WORD language) const;

 private:
  UniqueModule module_;
};

// The language every resource of the program is stored under.
inline constexpr WORD EnglishUnitedStates = 1033;

std::string LastErrorText(const char* what);
