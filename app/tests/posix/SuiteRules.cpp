#include "SuiteRules.h"

#include <gtest/gtest.h>

#include <set>

#include "base/Utf16.h"
#include "process/testing/Fwstore.h"
#include "rulesets/ManagedPrograms.h"

void PrintTo(const SuiteRules& r, std::ostream* os) {
  *os << "{allow " << r.Allowing << ", block " << r.Blocking << ", other " << r.Other << "}";
}

SuiteRules CountSuiteRules(const std::string& programFolder, const ChildOptions& options) {
  std::set<std::string> suite;
  for (const OLECHAR* name : ManagedPrograms) suite.insert(programFolder + ToUtf8(name));
  SuiteRules rules;
  for (ListedRule& rule : ListedRules(options)) {
    if (suite.count(rule["ApplicationName"]) == 0)
      ++rules.Other;
    else if (rule["Action"] == "1")
      ++rules.Allowing;
    else if (rule["Action"] == "0")
      ++rules.Blocking;
    else
      ADD_FAILURE() << "action " << rule["Action"] << " for " << rule["ApplicationName"];
  }
  return rules;
}
