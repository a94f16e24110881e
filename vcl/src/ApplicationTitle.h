// The application's default title, taken from the executable's name.
#pragma once

#include "base/Utf16.h"

// The file name of `modulePath` up to its first dot, with every unit after the
// first in lower case.
OleString TitleFromModulePath(OleStringView modulePath);

// The title for the running executable, from its own name however long or
// strange the path of its folder; empty when the system cannot name it.
OleString DefaultApplicationTitle();
