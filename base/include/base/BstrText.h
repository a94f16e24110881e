// The one conversion of a BSTR to text: its length prefix decides, so
// embedded NULs are kept; a null BSTR is the empty string, as COM defines it.
// Header-only, for the program and the platform stand-ins alike.
#pragma once

#include <string>

#include <oleplatform.h>

inline std::basic_string<OLECHAR> BstrText(BSTR text) {
  return text ? std::basic_string<OLECHAR>(text, SysStringLen(text)) : std::basic_string<OLECHAR>();
}
