/*
 * Gives the tests a uniquely named temporary folder that is removed with its object, and sets or
 * removes environment variables from UTF-8 text.
 */
#include "TestSystem.h"

#include <filesystem>
#include <random>
#include <stdexcept>

#include <oleplatform.h>

#include "ole/OleString.h"

ScratchFolder::ScratchFolder() {
  wchar_t temporary[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  // GetTempPathW returns 0 on failure and the needed size when the buffer is too small.
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const OleString folder = OleString(temporary, length) + L"fwstore-test-" + std::to_wstring(random());
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
      path_ = ToUtf8(folder);
      return;
    }
    // Only a name already taken is worth another random number; other errors would just repeat.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a scratch folder");
}

ScratchFolder::~ScratchFolder() {
  // With an error_code, remove_all reports failure without throwing from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(FromUtf8(path_)), ignored);
}

// The process's own environment block, which fwstore.dll reads in this
// process too.
void SetEnvironmentValue(const std::string& name, const std::string& value) {
  SetEnvironmentVariableW(FromUtf8(name).c_str(), FromUtf8(value).c_str());
}

void RemoveEnvironmentValue(const std::string& name) {
  // A null value deletes the variable, whereas an empty string would leave it set.
  SetEnvironmentVariableW(FromUtf8(name).c_str(), nullptr);
}
