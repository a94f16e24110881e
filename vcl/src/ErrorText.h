// What the user is told about an error that reached the window layer.
#pragma once

#include "base/Utf16.h"

// For the error being handled; call only inside a catch block. The
// program's own errors give their message, other standard ones what(),
// anything else "Unknown error".
OleString CurrentErrorText();
