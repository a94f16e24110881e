// The process's environment, which the store reads FWSTORE_PATH from: what
// differs by target (posix/, windows/) for a test that names a store of its own.
#pragma once

#include <optional>
#include <string>

// In the process's own environment block, which the store reads in this
// process too (on Windows fwstore.dll's, through the system's calls).
void SetEnvironmentValue(const std::string& name, const std::string& value);
void RemoveEnvironmentValue(const std::string& name);
// Nothing when `name` is not set.
std::optional<std::string> EnvironmentValue(const std::string& name);

// `name` set to `value`, or removed for nothing, for as long as this lives,
// then put back as it was: a test that ends early (a failed ASSERT) leaves
// the next one the environment it began with.
class EnvironmentSetting {
 public:
  EnvironmentSetting(std::string name, const std::optional<std::string>& value);
  ~EnvironmentSetting();
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};
