// The store's place as the platform's own file functions see it, before
// SQLite opens anything there. One implementation per target (posix/,
// windows/).
#pragma once

#include "fwstore/StoreName.h"

enum class StoreFileLook {
  Missing,  // nothing there (nor, perhaps, its folder): an empty store
  Empty,    // a file of no bytes: an empty store too, not yet written
  There,    // a plain file with something in it, for SQLite to open
};

// Throws EFirewallFailure for anything but a plain file or nothing: a
// folder, a named pipe (whose open would wait for a writer), a socket or a
// device, said what it is; a symbolic link to nothing (no empty store: a
// new one would be made wherever the link points); a name ending in a
// separator; and what the system says where it cannot look.
StoreFileLook LookAtStoreFile(const StoreName& store);

// Makes the store's missing folders (0755 less the umask on POSIX). Throws
// EFirewallFailure naming the cause.
void MakeStoreFolder(const StoreName& store);
