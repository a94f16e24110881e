// Starts a change of the store in a child process that dies before it
// commits, leaving the rollback journal a crash leaves (the change's pages
// already partly written into the file).
#pragma once

#include <string>

void LeaveInterruptedChange(const std::string& path);
