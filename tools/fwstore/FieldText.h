// How `fwstore list` writes a value: one field of a tab-separated line.
#pragma once

#include <string>
#include <string_view>

#include <oleplatform.h>

#include "base/Utf16.h"

// A tab, line feed or carriage return becomes \t, \n, \r, and every other
// control character (U+0000 to U+001F, U+007F to U+009F) \xhh, its code in
// two lower-case hexadecimal digits, so that every rule stays one line,
// every field one field, and nothing reaches the terminal that it would act
// on. A backslash stays as it is, so that a Windows path reads as one,
// unless what follows it would make it read as an escape: then it is \\.
OleString EscapeField(OleStringView text);

// The text a field stands for: \t, \n, \r, \\ and \xhh (either case) read as
// EscapeField writes them; any other backslash is itself. So a name given
// as `list` prints it, or as it is when it holds no escape, is that name.
OleString UnescapeField(OleStringView field);

// Text escaped, numbers decimal, booleans true/false, empty and null as nothing.
// Throws EOleSysError for a value that has no text.
std::string FieldText(const VARIANT& value);
// FieldText, appended to `out`: a listing is written field by field.
void AppendFieldText(std::string& out, const VARIANT& value);

// Bytes of unknown encoding for a message: printable ASCII as itself, a
// backslash as \\, every other byte \xhh.
std::string EscapeBytes(std::string_view bytes);
