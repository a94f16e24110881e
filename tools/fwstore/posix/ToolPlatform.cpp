// fwstore on POSIX: the command line and the terminal are UTF-8 already, and
// the store is the platform's firewall, so there is nothing to register.
#include "ToolPlatform.h"

#include <sys/stat.h>

#include <cerrno>

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareStandardStreams() {}

bool IsNothingAt(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) != 0 && errno == ENOENT;
}

// Rights are all there is to it here: the mode of the file and its folder.
std::string PlatformDenialCause(const std::string&) {
  return {};
}

std::optional<int> RunPlatformCommand(const std::string&, const std::vector<std::string>&) {
  return std::nullopt;
}

const char PlatformUsageLines[] = "";

const char PlatformStoreParagraph[] =
    "Shows and changes the firewall rule store, the file $FWSTORE_PATH\n"
    "(default /var/lib/fwstore/rules.db), through the same HNetCfg.FwPolicy2 and\n"
    "HNetCfg.FWRule objects and with the same rights as any program: changes need\n"
    "write access to the store and its folder.\n";

const char PlatformCommandDescriptions[] = "";
