// The store file as the platform's own file functions see it, before SQLite
// ever opens it. One implementation per target (posix/, windows/).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fwstore/StoreName.h"

struct StoreFileStart {
  bool missing = true;               // neither the file nor, perhaps, its folder exists
  bool empty = false;                // a file of no bytes at all
  std::vector<unsigned char> bytes;  // its first bytes, up to the number asked for
};

// Reads the first `count` bytes of the file, or fewer if it is shorter.
// Throws EFirewallFailure: E_ACCESSDENIED when the file cannot be read, and
// "not a rule store" at once for anything but a plain file, which is never
// opened (a named pipe would block the open, a device may do anything).
StoreFileStart ReadStoreFileStart(const StoreName& store, std::size_t count);

// The same look without reading, for a caller that opens the file itself:
// whether there is a plain file at the store's name (false where nothing
// is). Throws as ReadStoreFileStart does. On POSIX the file is not opened.
bool IsStoreFileThere(const StoreName& store);

// What tells the file at the store's name apart from another file, and
// from itself after anything wrote to it: on POSIX its device, inode, size
// and modification time, on Windows its creation time, last write time and
// size. None when the file cannot be looked at.
struct StoreFileIdentity {
  std::array<std::uint64_t, 5> fields{};
  bool operator==(const StoreFileIdentity&) const = default;
};
std::optional<StoreFileIdentity> IdentifyStoreFile(const std::string& fileName) noexcept;
