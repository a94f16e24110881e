// A 32-bit code in upper-case hexadecimal digits, without a prefix, as the
// program shows codes to its user: at least `minimumDigits`, zero-padded.
// Written out rather than through printf, whose floating-point support would
// be linked into the shipped executable for this alone.
#pragma once

#include <cstdint>
#include <string>

inline std::string UpperHex(std::uint32_t value, std::size_t minimumDigits = 1) {
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789ABCDEF"[value % 16]);
    value /= 16;
  } while (value != 0);
  if (digits.size() < minimumDigits) digits.insert(0, minimumDigits - digits.size(), '0');
  return digits;
}
