// The system's message table, one backend per target (ole/windows, ole/posix).
#pragma once

#include <optional>

#include <oleplatform.h>

#include "base/Utf16.h"

// The message exactly as the system's lookup returns it, untrimmed; nothing
// when the system has no message for the code.
std::optional<OleString> SystemMessage(HRESULT code);
