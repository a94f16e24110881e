// How the store's failures reach the caller: as Windows reports the same
// condition, and naming the store file where the system text would not.
#pragma once

#include <string>

#include "../sqlite/SqliteError.h"
#include "fwstore/EFirewallFailure.h"

[[noreturn]] void ThrowAccessDenied();
[[noreturn]] void ThrowNotAStore(const std::string& fileName);
// E_FAIL naming the file, for a failure of the platform's file functions
// that no other code fits; `reason` is the platform's text for it.
[[noreturn]] void ThrowCannotOpen(const std::string& fileName, const OleString& reason);
[[noreturn]] void ThrowForSqlite(const std::string& fileName, const SqliteError& error);
// The same failure, for a caller that must keep it to report later.
EFirewallFailure FailureForSqlite(const std::string& fileName, const SqliteError& error);
