// What fwstore does to the store that the firewall's objects have no member
// for, and the firewall itself offers no caller: a check of the whole file,
// a look for the rule that stopped a walk, and setting the current profile
// types, which the policy only reads. Everything else a client does goes
// through the objects. Failures are EFirewallFailure, as the store's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Utf16.h"

// What SQLite's integrity check and the checks of every value read back find
// wrong with the store at `fileName`, one description each, naming the store
// and, for a value, the rule and the property; empty for a sound store or
// none.
std::vector<OleString> FindStoreDamage(const std::string& fileName);

// The description, naming the store, the rule and the property, of the first
// rule in the order added that holds a value no rule can have: the one a
// walk stops at, which IEnumVARIANT::Next can report by its code alone.
// Nothing when every rule's values are sound (the walk then stopped at a
// damaged page, which names no rule).
std::optional<OleString> FirstDamagedRule(const std::string& fileName);

// A non-empty combination of domain, private and public, as the system
// reports them; anything else is refused (E_INVALIDARG). The one change a
// store whose setting is damaged takes: it sets it anew.
void SetStoreProfileTypes(const std::string& fileName, std::int32_t profileTypes);
