// Text as the firewall's objects and its store hold it: UTF-16 in the
// platform's OLECHAR, what a BSTR carries and what the store keeps, so that
// a value goes in and comes back exactly. UTF-8 only at the edges: file
// names, the messages of the C library and SQLite, the terminal.
#pragma once

#include <string>
#include <string_view>

#include <oleplatform.h>

using Utf16String = std::basic_string<OLECHAR>;
using Utf16View = std::basic_string_view<OLECHAR>;

namespace fwstore {

// An unpaired surrogate becomes U+FFFD.
std::string ToUtf8(Utf16View text);
// Each ill-formed sequence becomes one U+FFFD, so that a bad byte never
// swallows the good text after it.
Utf16String FromUtf8(std::string_view text);

}  // namespace fwstore
