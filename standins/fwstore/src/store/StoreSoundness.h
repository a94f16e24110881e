// Every page a change relies on is sound before the change writes: a change
// that passes through a damaged page (a zeroed or overwritten one anywhere
// in the file) would write a store that no one can read any more. The whole
// structure is checked (SQLite's quick check, a read of all of the file)
// once for each state of the file that this process did not make itself:
// the first change after another process (or anything else) changed the
// file pays for it, and the changes that follow this process's own, which
// leave the store as sound as they found it, do not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "StoreConnection.h"
#include "StoreFile.h"

// What tells one state of the store file from another: the file itself and
// its change counter, which every commit of any writer moves on.
struct StoreState {
  std::optional<StoreFileIdentity> file;
  std::optional<std::uint32_t> changeCounter;
};

// Inside a change's transaction, whose write lock keeps every other writer
// out: checks the store's structure unless this state of it was found sound
// before. Throws EFirewallFailure (HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT),
// "corrupted and unreadable", as any damaged page SQLite meets) or
// SqliteError. Returns the state the change starts from.
StoreState RequireSoundStructure(const StoreConnection& database);

// After the change committed: the state it left is as sound as the one it
// started from, if the file is exactly what this change made of it.
// `wrote` says whether the change wrote anything.
void RememberOwnChange(const StoreConnection& database, const StoreState& before, bool wrote) noexcept;
