// What the tests need of the system that differs by target (posix/,
// windows/): a scratch folder and the process's environment, which the
// store reads FWSTORE_PATH from.
#pragma once

#include <string>

// A new, empty folder of the test's own under the system's temporary folder
// (UTF-8), which others may enter.
std::string NewScratchFolder();

void SetEnvironmentValue(const std::string& name, const std::string& value);
void RemoveEnvironmentValue(const std::string& name);
