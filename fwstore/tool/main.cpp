// fwstore: the firewall rule store as the program sees it, from a terminal.
#include <iostream>
#include <string>
#include <vector>

#include <oleplatform.h>

#include "Commands.h"
#include "ToolPlatform.h"
#include "Usage.h"
#include "fwstore/EFirewallFailure.h"
#include "ole/Errors.h"

namespace {

// The objects are used as the program uses them: inside an apartment.
class ComApartment {
 public:
  ComApartment() : status_(CoInitialize(nullptr)) {}
  ~ComApartment() {
    if (SUCCEEDED(status_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  HRESULT Status() const noexcept { return status_; }

 private:
  HRESULT status_;
};

// The error layer trims the final full stop of a message; a terminal line
// reads better as a sentence.
void ReportFailure(std::string message) {
  if (message.empty() || (message.back() != '.' && message.back() != '!' && message.back() != '?')) message += '.';
  std::cerr << "fwstore: " << message << '\n';
}

int Run(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw EUsage("no command given");
  const std::string& command = arguments[0];
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (command == "help" || command == "--help" || command == "-h") {
    std::cout << UsageText;
    return ExitDone;
  }
  ComApartment apartment;
  OleCheck(apartment.Status());
  if (command == "list" && rest.empty()) {
    ListRules(std::cout);
  } else if (command == "profiles") {
    ShowOrSetProfiles(rest, std::cout);
  } else if (command == "add" && !rest.empty()) {
    AddRule(rest);
  } else if (command == "remove" && rest.size() == 1) {
    RemoveRule(rest[0]);
  } else if (const std::optional<int> status = RunPlatformCommand(command, rest)) {
    return *status;
  } else {
    throw EUsage("unknown command or wrong number of arguments: " + command);
  }
  std::cout.flush();
  return std::cout ? ExitDone : ExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  PrepareStandardStreams();
  try {
    return Run(CommandLineArguments(argc, argv));
  } catch (const EUsage& usage) {
    std::cerr << "fwstore: " << usage.Message() << "\n\n" << UsageText;
    return ExitUsage;
  } catch (const Exception& error) {
    ReportFailure(error.what());
  } catch (const EFirewallFailure& failure) {
    ReportFailure(failure.what());
  } catch (const std::exception& error) {
    ReportFailure(error.what());
  }
  return ExitFailed;
}
