// Case folding of the letters a to z only, for every character type the tree
// uses (char, char16_t, wchar_t). Names, ProgIDs and program paths are matched
// this way so that the result never depends on the user's locale: a path with
// an accented or non-Latin letter in another case is a different program.
#pragma once

#include <algorithm>
#include <string_view>

template <typename Char>
constexpr Char AsciiUpper(Char c) noexcept {
  return (c >= Char('a') && c <= Char('z')) ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}

template <typename Char>
constexpr Char AsciiLower(Char c) noexcept {
  return (c >= Char('A') && c <= Char('Z')) ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

// Equal length and equal characters once a to z are folded.
template <typename Char>
constexpr bool AsciiEqualIgnoreCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) noexcept {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](Char x, Char y) { return AsciiUpper(x) == AsciiUpper(y); });
}
