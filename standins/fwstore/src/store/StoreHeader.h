// A look at the store file's first bytes with a plain read: it tells a
// missing, empty, foreign or newer file from ours without SQLite ever opening
// a file that is not ours (so it can leave no journal beside it).
#pragma once

#include <string>

#include "../sqlite/Database.h"
#include "fwstore/StoreName.h"

enum class HeaderKind {
  Missing,
  Empty,
  Ours,
  WriteAheadLog,  // ours, switched to write-ahead logging by another program
  Newer,
  Foreign,
};

// Throws EFirewallFailure: E_ACCESSDENIED when the file cannot be read, and
// "not a rule store" at once for anything but a regular file, which is never
// opened (a named pipe would block the open).
HeaderKind InspectStoreHeader(const StoreName& store);

// The same look through the file a connection has open, before SQLite
// itself has read anything of it (so before it could roll back a journal
// beside a file that is not ours). Throws SqliteError.
HeaderKind InspectStoreHeader(const Database& database);
