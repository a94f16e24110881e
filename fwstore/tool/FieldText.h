// How `fwstore list` writes a value: one field of a tab-separated line.
#pragma once

#include <string>

#include <oleplatform.h>

#include "ole/OleString.h"

// A tab, newline or backslash becomes \t, \n, \\ so that every rule stays
// one line and every field one field.
OleString EscapeField(OleStringView text);

// Text escaped, numbers decimal, booleans true/false, empty and null as nothing.
// Throws the ole/ errors for a value that has no text.
std::string FieldText(const VARIANT& value);
