// The store's settings as read back, checked as their setter checks them: a
// value the setter refuses is damage (another program wrote it, or an older
// build that took any number), reported before anything acts on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "StoreConnection.h"
#include "base/Utf16.h"

// CurrentProfileTypes; none while it has never been set. Throws
// EFirewallFailure (HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT), naming the store
// and the setting) for a value the setter refuses, and SqliteError.
std::optional<std::int32_t> StoredProfileTypes(const StoreConnection& database);

// The key CurrentProfileTypes is stored under.
const std::optional<OleString>& ProfileTypesKey();
