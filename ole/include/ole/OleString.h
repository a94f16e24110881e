// UTF-16 text as the program holds it everywhere, and the conversions used at
// the edges (terminal, FLTK, SQLite file names).
#pragma once

#include <string>
#include <string_view>

#include <oleplatform.h>

using OleString = std::basic_string<OLECHAR>;
using OleStringView = std::basic_string_view<OLECHAR>;

// Unpaired surrogates become U+FFFD; nothing throws but bad_alloc.
std::string ToUtf8(OleStringView text);
// Invalid UTF-8 sequences become U+FFFD.
OleString FromUtf8(std::string_view text);
