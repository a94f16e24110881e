// What the fwstore tool does differently on each target (posix/,
// windows/): how it receives its command line and writes its output,
// the commands only that target has, and the lines of the usage text that
// speak of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <oleplatform.h>

// The arguments after the program's name, as UTF-8 text.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Sets standard output and error to take UTF-8 bytes exactly as written,
// line ends included, so that the output is the same on every target.
void PrepareStandardStreams();

// Whether there is no file at `path` at all (it, or a folder on its way, is
// missing), as opposed to one that cannot be looked at.
bool IsNothingAt(const std::string& path);

// Why a change of the store at `path` was denied, where this target can tell
// it beyond missing rights, as sentences that follow "Access is denied.";
// empty otherwise.
std::string PlatformDenialCause(const std::string& path);

// Runs `command` if it is one of this target's own, and returns its exit
// status; nothing for any other command. Throws as the shared commands do.
std::optional<int> RunPlatformCommand(const std::string& command, const std::vector<std::string>& arguments);

// Usage lines of this target's own commands (each "       fwstore ...\n").
extern const char PlatformUsageLines[];
// Where the store lies and what a change needs, as a paragraph.
extern const char PlatformStoreParagraph[];
// What this target's own commands do, in the style of the shared ones.
extern const char PlatformCommandDescriptions[];
