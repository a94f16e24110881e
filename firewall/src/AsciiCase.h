// Case-insensitive matching the way the firewall rules are matched: only the
// letters a to z fold, so that a path with an accented or non-Latin letter in
// another case is a different program, whatever the user's locale.
#pragma once

#include "ole/OleString.h"

constexpr OLECHAR AsciiUpper(OLECHAR c) noexcept {
  return (c >= OLECHAR('a') && c <= OLECHAR('z')) ? static_cast<OLECHAR>(c - OLECHAR('a') + OLECHAR('A')) : c;
}

// Equal length and equal code units once a to z are folded.
bool AsciiEqualIgnoreCase(OleStringView a, OleStringView b) noexcept;
