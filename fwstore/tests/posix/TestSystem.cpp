#include "TestSystem.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>

std::string NewScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "fwstore-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  // Other users (the unprivileged tests' child) must be able to reach it.
  ::chmod(pattern.c_str(), 0755);
  return pattern;
}

void SetEnvironmentValue(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

void RemoveEnvironmentValue(const std::string& name) {
  ::unsetenv(name.c_str());
}
