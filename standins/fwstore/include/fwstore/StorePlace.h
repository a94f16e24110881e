// Where the firewall's rule store lies: the file a policy made now works on.
#pragma once

#include <string>

// /var/lib/fwstore/rules.db on POSIX, %ProgramData%\fwstore\rules.db on
// Windows. File names are UTF-8 throughout, as SQLite takes them.
std::string DefaultRuleStorePath();

// The environment's FWSTORE_PATH when set and not empty, else DefaultRuleStorePath().
std::string RuleStorePath();
