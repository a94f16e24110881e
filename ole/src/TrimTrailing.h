// System texts and exception descriptions end in full stops, blanks and line
// breaks that the program's own messages must not repeat.
#pragma once

#include "base/Utf16.h"

// Removes every trailing character from U+0000 to U+0020 and every trailing
// full stop, in any mix ("Denied. \r\n." becomes "Denied").
inline OleString TrimTrailing(OleString text) {
  while (!text.empty() && (static_cast<unsigned>(text.back()) <= 0x20u || text.back() == OLECHAR('.'))) text.pop_back();
  return text;
}
