// fwstore: the firewall rule store as the program sees it, from a terminal.
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <oleplatform.h>

#include "Commands.h"
#include "FieldText.h"
#include "StoreMessages.h"
#include "ToolPlatform.h"
#include "Usage.h"
#include "base/Utf16.h"
#include "ole/ComApartment.h"

namespace {

// Text reaches the store exactly as given or not at all: an argument that
// is not UTF-8 would otherwise be stored with U+FFFD in place of its bad
// bytes, and then stand for other text too (for example in remove).
void RequireUtf8Arguments(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i)
    if (ToUtf8(FromUtf8(arguments[i])) != arguments[i])
      throw std::runtime_error("argument " + std::to_string(i + 1) + " (\"" + EscapeBytes(arguments[i]) +
                               "\") is not valid UTF-8; the store keeps text exactly, so it takes only UTF-8");
}

// A terminal line reads better as a sentence.
void ReportFailure(const std::string& message) {
  std::cerr << "fwstore: " << AsSentence(message) << '\n';
}

int Run(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw EUsage("no command given");
  RequireUtf8Arguments(arguments);
  const std::string& command = arguments[0];
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (command == "help" || command == "--help" || command == "-h") {
    std::cout << UsageText;
    return ExitDone;
  }
  // The objects are used as the program uses them: inside an apartment.
  const ComApartment apartment;
  bool sound = true;
  if (command == "list" && rest.empty()) {
    NamingTheStore(StoreUse::Read, [] { ListRules(std::cout); });
    if (const std::optional<std::string> note = MissingStoreNote()) std::cerr << *note << '\n';
  } else if (command == "check" && rest.empty()) {
    // A store that is not there holds nothing to call sound. The check
    // comes first all the same: a link to nothing is reported as such.
    std::ostringstream found;
    NamingTheStore(StoreUse::Read, [&] { sound = CheckStore(found); });
    if (const std::optional<std::string> note = MissingStoreNote()) {
      std::cerr << *note << '\n';
      return ExitFailed;
    }
    std::cout << found.str();
  } else if (command == "profiles") {
    NamingTheStore(rest.empty() ? StoreUse::Read : StoreUse::Change, [&] { ShowOrSetProfiles(rest, std::cout); });
  } else if (command == "add" && !rest.empty()) {
    NamingTheStore(StoreUse::Change, [&] { AddRule(rest); });
  } else if (command == "remove" && rest.size() == 1) {
    NamingTheStore(StoreUse::Change, [&] { RemoveRule(rest[0]); });
  } else if (const std::optional<int> status = RunPlatformCommand(command, rest)) {
    return *status;
  } else {
    throw EUsage("unknown command or wrong number of arguments: " + command);
  }
  std::cout.flush();
  return std::cout && sound ? ExitDone : ExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  PrepareStandardStreams();
  try {
    return Run(CommandLineArguments(argc, argv));
  } catch (const EUsage& usage) {
    // One line, so that what was wrong is what the user sees.
    std::cerr << "fwstore: " << usage.Message() << " (" << UsageHint << ")\n";
    return ExitUsage;
  } catch (const std::exception& error) {
    // EToolFailure, the ole/ error types, EFirewallFailure (a change of the
    // profiles) or bad_alloc.
    ReportFailure(error.what());
  }
  return ExitFailed;
}
