/*
 * Reads, sets and removes variables of the process's own environment through the C library; a
 * variable set to empty text still counts as set.
 */
#include "fwstore/testing/Environment.h"

#include <cstdlib>

void SetEnvironmentValue(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

void RemoveEnvironmentValue(const std::string& name) { ::unsetenv(name.c_str()); }

std::optional<std::string> EnvironmentValue(const std::string& name) {
  const char* value = ::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}
