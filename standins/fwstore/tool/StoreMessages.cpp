/*
 * Adds the rule store's path to failures, so that a user sees which file a command could not read
 * or change. NamingTheStore runs the command and rethrows either failure type as EToolFailure with
 * its code unchanged; MissingStoreNote covers a store that is not there.
 */
#include "StoreMessages.h"

#include "LateBinding.h"
#include "ToolPlatform.h"
#include "fwstore/EFirewallFailure.h"
#include "fwstore/RuleStore.h"

namespace {

std::string AboutTheStore(StoreUse use, const std::string& message, HRESULT code) {
  const std::string store = QuotedStore();
  // A message already holding the quoted path stays as it is, so nested calls to NamingTheStore do
  // not name the store twice.
  if (code == E_INVALIDARG || message.find(store) != std::string::npos) return message;
  const char* toDo = use == StoreUse::Read ? "read" : "changed";
  std::string named = "The firewall rule store " + store + " cannot be " + toDo + ": " + message;
  // Only a denied change gets the platform's explanation; a denied read does not.
  if (code == E_ACCESSDENIED && use == StoreUse::Change) named += PlatformDenialCause(RuleStorePath());
  return named;
}

}  // namespace

std::string QuotedStore() {
  return "\"" + RuleStorePath() + "\"";
}

void NamingTheStore(StoreUse use, const std::function<void()>& command) {
  try {
    command();
  } catch (const EToolFailure& failure) {
    throw EToolFailure(AboutTheStore(use, failure.what(), failure.Code()), failure.Code());
  } catch (const EFirewallFailure& failure) {
    throw EToolFailure(AboutTheStore(use, failure.what(), failure.Code()), failure.Code());
  }
}

std::optional<std::string> MissingStoreNote() {
  const std::string path = RuleStorePath();
  if (!IsNothingAt(path)) return std::nullopt;
  const char* named = path == DefaultRuleStorePath() ? "its default place; FWSTORE_PATH names another"
                                                      : "named by FWSTORE_PATH";
  return "fwstore: there is no firewall rule store " + QuotedStore() + " (" + named + "), so it holds no rules.";
}
