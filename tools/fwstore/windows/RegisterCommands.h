// fwstore.exe's register and unregister: fwstore.dll beside the program
// registered through its own DllRegisterServer and DllUnregisterServer.
#pragma once

#include <string>
#include <vector>

// [--force]. Refuses outside Wine without --force. Throws EUsage or the
// ole/ errors; returns the exit status.
int RegisterServerCommand(const std::vector<std::string>& arguments);
int UnregisterServerCommand(const std::vector<std::string>& arguments);
