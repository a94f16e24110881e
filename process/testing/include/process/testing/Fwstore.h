// The `fwstore` tool of this build, through which the tests change and read
// the rule store by hand, as a user would.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "process/testing/ChildProcess.h"

// Where the tool of this build is.
const std::string& FwstoreProgram();

// `fwstore ARGUMENTS...` run to its end (no shell in between).
ChildResult RunFwstore(const std::vector<std::string>& arguments, const ChildOptions& options = {});

// One listed rule, field by field under the header's column names.
using ListedRule = std::map<std::string, std::string>;

// What `fwstore list` prints after its header. A listing that fails, or a
// header other than the ten columns of a rule, fails the calling test.
std::vector<std::string> ListedLines(const ChildOptions& options = {});
std::vector<ListedRule> ListedRules(const ChildOptions& options = {});
