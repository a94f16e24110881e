// The simple modal message box: the text, one OK button, no icon, titled with
// the application's title, modal to the main window. Returns when closed.
#pragma once

#include "ole/OleString.h"

void ShowMessage(const OleString& text);
