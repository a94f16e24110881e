// Opening the store for one read or one change. Every change is one
// transaction; every open first looks at the file without writing, so a file
// that is not ours is reported and left exactly as it was.
#pragma once

#include <functional>
#include <string>

#include "../sqlite/Database.h"

// Calls `read` with a connection; returns false without calling it when
// there is no store yet (it then reads as empty). Throws EFirewallFailure.
// `read` is called again, on a new connection, when a change interrupted by
// a process that died must first be rolled back (this is met before the
// first row of a read, so `read` has read nothing then).
bool ReadStore(const std::string& fileName, const std::function<void(const Database&)>& read);

// Calls `change` inside one BEGIN IMMEDIATE ... COMMIT. With createIfMissing
// false, a store that does not exist is left so (after the rights check) and
// `change` is not called. Throws EFirewallFailure; nothing is changed then.
void ChangeStore(const std::string& fileName, bool createIfMissing, const std::function<void(Database&)>& change);
