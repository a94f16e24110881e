// A store damaged where no change happens to pass, as another program (or
// the disk) may damage it.
#pragma once

#include <cstddef>
#include <string>

// Zeroes one page of the store file, numbered from 1 as SQLite numbers
// them. Returns the file's bytes as they are then. Throws std::runtime_error
// when the file has no such page, or cannot be read or written.
std::string ZeroPage(const std::string& path, std::size_t pageNumber);

// Zeroes the page in the middle of the store file: in a store of some
// thousands of rules, a leaf that neither a new rule's place nor the first
// and last entries of a table or index lead through. Throws as ZeroPage
// does, and when the file is too small to have such a page.
std::string ZeroMiddlePage(const std::string& path);
