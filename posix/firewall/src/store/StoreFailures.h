// How the store's failures reach the caller: with the code Windows reports
// for the same condition, and a description that names the store file and
// the cause. Only missing rights ("Access is denied.") and missing memory keep
// the system's own text, as the firewall gives them.
#pragma once

#include <string>

#include <sys/types.h>

#include "../sqlite/SqliteError.h"
#include "fwstore/EFirewallFailure.h"

[[noreturn]] void ThrowAccessDenied();
// A file of ours that this system cannot read: another program's, a newer
// version's, or not a regular file at all (`mode` as stat reports it).
[[noreturn]] void ThrowNotAStore(const std::string& fileName);
[[noreturn]] void ThrowNotAFile(const std::string& fileName, mode_t mode);
// Our store, switched by another program to write-ahead logging.
[[noreturn]] void ThrowWriteAheadLog(const std::string& fileName);
// A symbolic link whose target does not exist, where a new store would be made.
[[noreturn]] void ThrowDanglingLink(const std::string& fileName);
// A file system without hard links (FAT), where a new store cannot be put in
// place without the risk of replacing one.
[[noreturn]] void ThrowNoHardLinks(const std::string& fileName);
[[noreturn]] void ThrowForErrno(const std::string& fileName, int error);
[[noreturn]] void ThrowForSqlite(const std::string& fileName, const SqliteError& error);
// The same failure, for a caller that must keep it to report later.
EFirewallFailure FailureForSqlite(const std::string& fileName, const SqliteError& error);
