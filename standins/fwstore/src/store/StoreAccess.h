// Opening the store for one read or one change. Every change is one
// transaction; every open first looks at the file without writing, so a file
// that is not ours is reported and left exactly as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "../sqlite/Database.h"
#include "../sqlite/SqliteError.h"
#include "StoreConnection.h"
#include "StoreCreationCalls.h"
#include "fwstore/StoreName.h"

// Calls `read` with a connection; returns false without calling it when
// there is no store yet (it then reads as empty). Throws EFirewallFailure,
// also for a store whose settings are damaged. `read` is called again, on a
// new connection, when a change interrupted by a process that died must
// first be rolled back (this is met before the first row of a read, so
// `read` has read nothing then).
bool ReadStore(const StoreName& store, const std::function<void(const StoreConnection&)>& read);

// The same for a check of the store: `read` is called whatever its settings
// hold.
bool ReadStoreAsItIs(const StoreName& store, const std::function<void(const StoreConnection&)>& read);

// Each writer killed while a reader is at work may leave a new journal to
// roll back (met where a read takes its lock, before its first row): a read
// opens the store afresh on one, and reports it past this many attempts.
inline constexpr int RecoveryAttempts = 3;
bool IsHotJournal(const SqliteError& error);

// A read-only connection for a walk to keep, on a store whose settings are
// sound; none when there is no store yet. Throws EFirewallFailure.
std::optional<StoreConnection> OpenStoreForWalk(const StoreName& store);

// What a change changes: a store whose settings are damaged refuses every
// change but the one that sets them anew.
enum class StoreChange { Rules, Settings };

// Calls `change` inside one BEGIN IMMEDIATE ... COMMIT. With createIfMissing
// false, a store that does not exist is left so (after the rights check) and
// `change` is not called. Throws EFirewallFailure; nothing is changed then.
void ChangeStore(const StoreName& store, bool createIfMissing, StoreChange what,
                 const std::function<void(StoreConnection&)>& change);
// The same over the given calls rather than the system's.
void ChangeStore(const StoreCreationCalls& calls, const StoreName& store, bool createIfMissing,
                 StoreChange what, const std::function<void(StoreConnection&)>& change);
