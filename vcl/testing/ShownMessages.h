// For tests: a ShowMessage that records instead of showing a box. Linked in
// place of the window layer's own.
#pragma once

#include <vector>

#include "base/Utf16.h"

// Every text shown, oldest first, since the test last emptied the list
// (ShownMessages().clear()).
std::vector<OleString>& ShownMessages();
