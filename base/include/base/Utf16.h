// OleString: text as COM holds it, UTF-16 in the platform's OLECHAR (wchar_t on
// Windows, char16_t over the POSIX stand-in), what a BSTR carries and what
// the rule store keeps, so that a value goes in and comes back exactly.
// UTF-8 only at the edges: file names, the terminal, FLTK, the messages of
// the C library and SQLite. One codec for the program and the store alike;
// everything that knows what a surrogate is lives in its source.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <oleplatform.h>

using OleString = std::basic_string<OLECHAR>;
using OleStringView = std::basic_string_view<OLECHAR>;

// An unpaired surrogate becomes U+FFFD: for messages and display only. Text
// that must come through exactly is checked first (FindUnpairedSurrogate).
// Nothing throws but bad_alloc.
std::string ToUtf8(OleStringView text);
// Each maximal ill-formed sequence becomes one U+FFFD, the practice Unicode
// recommends, so that a bad byte never swallows the good text after it.
OleString FromUtf8(std::string_view text);
// Where the first surrogate without its partner stands, or npos when the text
// is well-formed UTF-16. Such text has no exact form in UTF-8 (nor in the
// store's file names), and turned into U+FFFD it would stand for other text.
std::size_t FindUnpairedSurrogate(OleStringView text) noexcept;
// "U+D800 after \"sur\"": the unit at `at` and the well-formed text before
// it, for a message saying which text was refused.
std::string DescribeUnpairedSurrogate(OleStringView text, std::size_t at);
