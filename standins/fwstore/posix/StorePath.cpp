/*
 * Picks the store's path anew on each call, without checking that a file exists there.
 */
#include <cstdlib>

#include "fwstore/RuleStore.h"

std::string DefaultRuleStorePath() {
  return "/var/lib/fwstore/rules.db";
}

std::string RuleStorePath() {
  const char* configured = std::getenv("FWSTORE_PATH");
  return configured && *configured ? std::string(configured) : DefaultRuleStorePath();
}
