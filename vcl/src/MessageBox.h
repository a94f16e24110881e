// The box that ShowMessage shows, one per executable: the backend's own
// (vcl_message_box) or the tests' recorder (vcl_message_recorder).
#pragma once

#include "base/Utf16.h"

void ShowMessageBox(const OleString& text);
