// The application's default title, taken from the executable's name.
#pragma once

#include "ole/OleString.h"

// At most this many units of the module path are read, as a 256-unit buffer
// with its terminator holds.
inline constexpr std::size_t ModuleNameCapacity = 256;

// The file name of `modulePath` (cut to ModuleNameCapacity - 1 units first),
// up to its first dot, with every unit after the first in lower case.
OleString TitleFromModulePath(OleStringView modulePath);

// The title for the running executable; empty when the system cannot name it.
OleString DefaultApplicationTitle();
