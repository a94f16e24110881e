// The commands of fwstore. Each runs inside a COM apartment and throws the
// ole/ error types, EFirewallFailure, EToolFailure or EUsage for main to
// report.
#pragma once

#include <ostream>
#include <string>
#include <vector>

void ListRules(std::ostream& out);
void ShowOrSetProfiles(const std::vector<std::string>& arguments, std::ostream& out);
void AddRule(const std::vector<std::string>& assignments);
// `name` as `list` prints it (FieldText.h): its escapes are read.
void RemoveRule(const std::string& name);
// Prints "ok", or each damage found; false when there was any.
bool CheckStore(std::ostream& out);
