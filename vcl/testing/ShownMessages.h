// For tests: a ShowMessage that records instead of showing a box. Linked in
// place of the window layer's own.
#pragma once

#include <vector>

#include "base/Utf16.h"

// Every text shown since the last Clear, oldest first.
std::vector<OleString>& ShownMessages();
