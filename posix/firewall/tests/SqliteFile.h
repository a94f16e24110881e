// Makes SQLite files for the tests: another program's database, a store
// whose format is newer than ours, and the result of PRAGMA integrity_check.
#pragma once

#include <string>

// Runs SQL on a file (creating it and its folder), outside the store's own code.
void RunSql(const std::string& path, const std::string& sql);
// The first column of the first row.
std::string QuerySql(const std::string& path, const std::string& sql);
