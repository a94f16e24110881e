// Making a store that does not exist yet. The new store is written whole
// under a name of its own in the store's folder, then given the store's name
// in a way that never replaces a file (link(2) on POSIX, which never follows a
// link either; a move without replacing on Windows). So a
// new store appears complete or not at all: a change that fails leaves no
// file and none of the folders it made, another process never sees (and so
// never writes into) a store that is about to disappear again, and nothing is
// created at the target of a symbolic link.
#pragma once

#include <functional>
#include <string>

#include "../sqlite/Database.h"
#include "StoreConnection.h"
#include "StoreCreationCalls.h"
#include "fwstore/StoreName.h"

// Creates the missing folders (mode 0755 less the umask) and the store (0644
// less the umask), calls `write` with a connection to it, and puts it in
// place. False when another process put a store there first; nothing of this
// attempt is left then. Throws EFirewallFailure or SqliteError (from `write`);
// nothing is left then either.
bool CreateStore(const StoreName& store, const std::function<void(StoreConnection&)>& write);
// The same over the given calls rather than the system's.
bool CreateStore(const StoreCreationCalls& calls, const StoreName& store,
                 const std::function<void(StoreConnection&)>& write);

// The longest name the draft of a new store may take in this process, so
// that a path too long for it is refused before anything is made.
std::string LongestDraftPath(const std::string& fileName);
