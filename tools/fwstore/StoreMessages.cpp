#include "StoreMessages.h"

#include "ToolFailure.h"
#include "ToolPlatform.h"
#include "fwstore/EFirewallFailure.h"
#include "fwstore/StorePlace.h"
#include "ole/Errors.h"

namespace {

// Whether a message already names the store, so that it is not named twice:
// every failure the store meets names its file, but for missing rights and
// memory, which keep the system's bare text. For the wording alone: which
// failure it is, its code says.
bool NamesTheStore(const std::string& message) {
  return message.find(QuotedStore()) != std::string::npos;
}

std::string AboutTheStore(StoreUse use, const std::string& message, HRESULT code) {
  if (code == E_INVALIDARG || NamesTheStore(message)) return message;
  const std::string store = QuotedStore();
  const char* toDo = use == StoreUse::Read ? "read" : "changed";
  std::string named = "The firewall rule store " + store + " cannot be " + toDo + ": " + message;
  if (code == E_ACCESSDENIED && use == StoreUse::Change) {
    // The cause follows the system's sentence, whose full stop ole/ took off.
    if (const std::string cause = PlatformDenialCause(RuleStorePath()); !cause.empty())
      named = AsSentence(std::move(named)) + cause;
  }
  return named;
}

}  // namespace

std::string QuotedStore() {
  return "\"" + RuleStorePath() + "\"";
}

std::string AsSentence(std::string message) {
  if (message.empty() || (message.back() != '.' && message.back() != '!' && message.back() != '?')) message += '.';
  return message;
}

void NamingTheStore(StoreUse use, const std::function<void()>& command) {
  try {
    command();
  } catch (const EOleSysError& failure) {
    throw EToolFailure(AboutTheStore(use, failure.what(), failure.ErrorCode()));
  } catch (const Exception& failure) {
    // A member the object lacks, or a value where an object was expected:
    // the store answered with something that is not the firewall's.
    throw EToolFailure(AboutTheStore(use, failure.what(), E_FAIL));
  } catch (const EFirewallFailure& failure) {
    throw EToolFailure(AboutTheStore(use, failure.what(), failure.Code()));
  }
}

std::optional<std::string> MissingStoreNote() {
  const std::string path = RuleStorePath();
  if (!IsNothingAt(path)) return std::nullopt;
  const char* named = path == DefaultRuleStorePath() ? "its default place; FWSTORE_PATH names another"
                                                      : "named by FWSTORE_PATH";
  return "fwstore: there is no firewall rule store " + QuotedStore() + " (" + named + "), so it holds no rules.";
}
