#include "AsciiCase.h"

bool AsciiEqualIgnoreCase(OleStringView a, OleStringView b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}
