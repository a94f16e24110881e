// The store file's life cycle, for one read or one change; the whole
// sequence is written out in StoreAccess.cpp.
#pragma once

#include <functional>
#include <optional>

#include "StoreConnection.h"
#include "fwstore/StoreName.h"

// Calls `read` with a connection; returns false without calling it when
// there is no store yet (it then reads as empty). Throws EFirewallFailure,
// also for a store whose settings are damaged.
bool ReadStore(const StoreName& store, const std::function<void(const StoreConnection&)>& read);

// The same for a check of the store: `read` is called whatever its settings
// hold.
bool ReadStoreAsItIs(const StoreName& store, const std::function<void(const StoreConnection&)>& read);

// A connection for a walk to keep, on a store whose settings are sound; none
// when there is no store yet. Throws EFirewallFailure.
std::optional<StoreConnection> OpenStoreForWalk(const StoreName& store);

// What a change changes: a store whose settings are damaged refuses every
// change but the one that sets them anew.
enum class StoreChange { Rules, Settings };

// Calls `change` inside one BEGIN IMMEDIATE ... COMMIT. With createIfMissing
// false, a store that does not exist is left so (after the rights check) and
// `change` is not called. Throws EFirewallFailure (or what `change` throws);
// nothing is changed then.
void ChangeStore(const StoreName& store, bool createIfMissing, StoreChange what,
                 const std::function<void(StoreConnection&)>& change);
