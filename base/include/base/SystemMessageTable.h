// The system's message table, read through FormatMessageW in the language
// the system picks by default. One lookup for the program and the stand-ins;
// each caller trims the text its own way. Only the Windows build has it.
#pragma once

#include <optional>
#include <string>

// The message for `code` (a Win32 error code or an HRESULT) exactly as the
// system gives it, trailing full stop and CR LF included; nothing when the
// system has no message for it.
std::optional<std::wstring> LookUpSystemMessage(unsigned long code);
