// Many rules of other programs in a rule store, as a machine that has been
// in use for years holds them: they widen the time each look-up of the
// suite's rules takes.
#pragma once

#include <string>

// Adds `count` rules of other programs and groups to the store `file`
// (UTF-8), which must exist. Written straight into the file in one
// transaction: through the firewall's objects it would take minutes.
void AddOtherRules(const std::string& file, int count);
