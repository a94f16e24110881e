// SQL on a store file as another program (or an older build) would run it,
// past the objects and their checks, through the store's own owners of
// SQLite's handles (Database, Statement: closed and finalised on every path).
#pragma once

#include <string>

#include "Database.h"
#include "SqliteError.h"
#include "Statement.h"

// Opens the file read-write, creating it and its folder. Throws SqliteError.
Database OpenSqlFile(const std::string& path);

// Runs SQL on the file (creating it and its folder). Throws SqliteError.
void RunSql(const std::string& path, const std::string& sql);
// The first column of the first row as text; empty when there is no row.
std::string QuerySql(const std::string& path, const std::string& sql);
