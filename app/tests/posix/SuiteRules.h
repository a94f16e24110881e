// The store's rules as a window test decides them: a rule for each program
// of the suite beside the program, allowing or blocking, and any other rule.
// Their other values are the firewall module's, checked where they are made
// and where they land in the store.
#pragma once

#include <ostream>
#include <string>

#include "process/testing/ChildProcess.h"

struct SuiteRules {
  int Allowing = 0;
  int Blocking = 0;
  int Other = 0;  // rules for anything else
  bool operator==(const SuiteRules&) const = default;
};

void PrintTo(const SuiteRules& r, std::ostream* os);

// The rules fwstore lists with `options`, counted against the suite beside
// `programFolder` (which ends in a separator). A suite rule that neither
// allows nor blocks is a test failure.
SuiteRules CountSuiteRules(const std::string& programFolder, const ChildOptions& options);
