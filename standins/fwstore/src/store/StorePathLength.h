// SQLite opens a file only while its full path, and its journal's name (the
// path and "-journal"), fit the VFS's limit (mxPathname: 512 bytes on POSIX,
// 1040 on Windows); past it every open fails as "unable to open database
// file". A path that cannot fit is reported as too long before anything is
// read or created.
#pragma once

#include <string>

#include "fwstore/StoreName.h"

// Throws EFirewallFailure (HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE))
// when SQLite could not open `store` or, with `creating`, the draft a new
// store is first written under.
void RequirePathWithinSqliteLimit(const StoreName& store, bool creating);
