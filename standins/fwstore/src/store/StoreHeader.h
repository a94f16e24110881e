// A look at the store file's first bytes through the file SQLite has just
// opened, before SQLite itself reads anything of it: a foreign or newer
// file is refused without SQLite ever reading it, so it can neither roll a
// journal back into it nor make a file beside it.
#pragma once

#include "../sqlite/Database.h"

enum class HeaderKind {
  Empty,          // no bytes yet: ours to lay out
  Ours,
  WriteAheadLog,  // ours, switched to write-ahead logging by another program
  Newer,
  Foreign,
};

// Throws SqliteError.
HeaderKind InspectStoreHeader(const Database& database);
