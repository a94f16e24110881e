// Numbers read from and written as text, the way automation coerces them
// (invariant: the stand-in's only locale is 0x0409).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "oleplatform.h"

struct DecimalNumber {
  std::int64_t rounded;  // rounded half to even; saturated when tooLarge
  bool tooLarge;         // beyond any 64-bit integer
  bool nonZero;          // before rounding: "0.4" is non-zero
};

// Blanks, an optional sign, decimal digits with an optional fraction, blanks.
// Nothing else (no exponent, no grouping, no hex) is a number: nullopt.
std::optional<DecimalNumber> ParseDecimal(std::u16string_view text) noexcept;

// "True" or "False" in any ASCII letter case, blanks around allowed.
std::optional<bool> ParseBooleanWord(std::u16string_view text) noexcept;

// A new BSTR with the decimal digits (and '-' when negative); null on no memory.
BSTR DecimalText(std::int64_t value) noexcept;
