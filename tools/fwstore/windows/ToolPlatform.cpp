// fwstore.exe: the command line comes as UTF-16 and is read as such; the
// output is UTF-8 bytes with LF line ends, byte for byte what fwstore writes
// on POSIX. Its own commands register fwstore.dll (RegisterCommands.h).
#include "ToolPlatform.h"

#include <oleplatform.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <stdexcept>

#include "RegisterCommands.h"
#include "base/SystemMessageTable.h"
#include "base/Utf16.h"
#include "base/Win32Handles.h"

std::vector<std::string> CommandLineArguments(int, char**) {
  int count = 0;
  const UniqueLocalMemory<LPWSTR*> list(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::string> arguments;
  for (int i = 1; list.get() && i < count; ++i) {
    const OleStringView argument = list.get()[i];
    // Kept as U+FFFD, a lone half would stand for other text (in remove, for
    // example), as a byte that is not UTF-8 would on POSIX.
    if (const std::size_t at = FindUnpairedSurrogate(argument); at != OleStringView::npos)
      throw std::runtime_error("argument " + std::to_string(i) + " holds an unpaired UTF-16 surrogate (" +
                               DescribeUnpairedSurrogate(argument, at) +
                               "); the store keeps text exactly, so it takes only whole characters");
    arguments.push_back(ToUtf8(argument));
  }
  return arguments;
}

void PrepareStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // A console shows the bytes as UTF-8 too (a pipe or file takes them as they are).
  SetConsoleOutputCP(CP_UTF8);
}

bool IsNothingAt(const std::string& path) {
  if (GetFileAttributesW(FromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The attribute refuses every change, to administrators too, so that rights
// would be the wrong thing to look for.
std::string PlatformDenialCause(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(FromUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return {};
  return " The file has the read-only attribute, which refuses every change; attrib -r clears it.";
}

std::optional<int> RunPlatformCommand(const std::string& command, const std::vector<std::string>& arguments) {
  if (command == "register") return RegisterServerCommand(arguments);
  if (command == "unregister") return UnregisterServerCommand(arguments);
  return std::nullopt;
}

const char PlatformUsageLines[] =
    "       fwstore register [--force]\n"
    "       fwstore unregister\n";

const char PlatformStoreParagraph[] =
    "Shows and changes the firewall rule store, the file %FWSTORE_PATH%\n"
    "(default %ProgramData%\\fwstore\\rules.db), through the same HNetCfg.FwPolicy2\n"
    "and HNetCfg.FWRule objects as fwstore.dll serves and with the same rights as\n"
    "any program: changes need write access to the store and its folder, and a\n"
    "store file with the read-only attribute refuses them. The store is a test\n"
    "double: nothing here ever touches the Windows Firewall.\n";

const char PlatformCommandDescriptions[] =
    "register  makes fwstore.dll beside this program the server of HNetCfg.FwPolicy2\n"
    "          and HNetCfg.FWRule for the current user, or machine-wide where the\n"
    "          system reads no per-user classes (Wine). Every program of that user\n"
    "          that asks for the Windows Firewall's objects then gets this store\n"
    "          instead, so outside Wine it refuses unless --force is given.\n"
    "unregister takes that registration away again and gives the two ProgIDs back\n"
    "          to the classes they named before, and says so (or that there was\n"
    "          nothing to take away).\n";
