// The application's default title, taken from the executable's name.
#pragma once

#include "ole/OleString.h"

// The file name of `modulePath` up to its first dot, with every unit after the
// first in lower case.
OleString TitleFromModulePath(OleStringView modulePath);

// The title for the running executable, from its whole path however long;
// empty when the system cannot name it.
OleString DefaultApplicationTitle();
