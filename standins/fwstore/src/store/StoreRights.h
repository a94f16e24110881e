// Whether the caller may change the store, decided before anything is
// written, as the firewall refuses an unelevated caller. Root passes every
// check but a read-only file system.
#pragma once

#include <string>

#include "fwstore/StoreName.h"

std::string StoreFolderOf(const std::string& fileName);

// Throws EFirewallFailure (E_ACCESSDENIED) unless the caller can write the
// file and its folder (the rollback journal lives beside the file) or, for a
// store that does not exist yet, create the folder and the file.
void RequireWriteAccess(const StoreName& store, bool fileExists);

// The same question without the exception.
bool MayWriteStore(const std::string& fileName) noexcept;
