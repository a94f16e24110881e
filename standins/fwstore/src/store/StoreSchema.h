// The rule store's file format: one SQLite database whose header carries our
// application id (so another program's database is recognised as foreign)
// and a format version (so a newer store is refused rather than misread).
#pragma once

#include <cstdint>

#include "../sqlite/Database.h"

inline constexpr std::uint32_t StoreApplicationId = 0x51764677;  // "QvFw"
inline constexpr std::int32_t StoreFormatVersion = 1;

enum class StoreKind {
  Ours,     // our application id, our version, our tables
  Blank,    // a database with nothing in it yet: ours to lay out
  Newer,    // ours, but written by a later version
  Foreign,  // anything else
};

// Reads the header fields and the table list. Throws SqliteError.
StoreKind ClassifyStore(const Database& database);

// Lays out the tables and stamps the header; inside a write transaction on a
// Blank database.
void CreateStoreSchema(Database& database);
