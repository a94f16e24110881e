#include "NumberText.h"

#include <limits>
#include <string>

namespace {

bool IsBlank(OLECHAR c) noexcept { return c == u' ' || c == u'\t'; }
bool IsDigit(OLECHAR c) noexcept { return c >= u'0' && c <= u'9'; }

std::u16string_view Trimmed(std::u16string_view text) noexcept {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

OLECHAR AsciiUpper(OLECHAR c) noexcept { return (c >= u'a' && c <= u'z') ? static_cast<OLECHAR>(c - 0x20) : c; }

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

}  // namespace

std::optional<DecimalNumber> ParseDecimal(std::u16string_view text) noexcept {
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
  std::uint64_t magnitude = 0;
  bool tooLarge = false, nonZero = false, anyDigit = false;
  std::size_t i = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    anyDigit = true;
    const unsigned digit = text[i] - u'0';
    nonZero = nonZero || digit != 0;
    if (magnitude > (kLimit - digit) / 10)
      tooLarge = true;
    else
      magnitude = magnitude * 10 + digit;
  }
  // The fraction decides rounding: above or below one half, or exactly half.
  int firstFractionDigit = 0;
  bool restOfFractionNonZero = false;
  if (i < text.size() && text[i] == u'.') {
    ++i;
    for (bool first = true; i < text.size() && IsDigit(text[i]); ++i, first = false) {
      anyDigit = true;
      const int digit = text[i] - u'0';
      nonZero = nonZero || digit != 0;
      if (first)
        firstFractionDigit = digit;
      else
        restOfFractionNonZero = restOfFractionNonZero || digit != 0;
    }
  }
  if (!anyDigit || i != text.size()) return std::nullopt;

  const bool roundUp = firstFractionDigit > 5 || (firstFractionDigit == 5 && (restOfFractionNonZero || magnitude % 2 == 1));
  if (roundUp && !tooLarge) {
    if (magnitude == kLimit)
      tooLarge = true;
    else
      ++magnitude;
  }
  if (!tooLarge && !negative && magnitude == kLimit) tooLarge = true;  // 2^63 fits only negated

  DecimalNumber number{};
  number.tooLarge = tooLarge;
  number.nonZero = nonZero;
  if (tooLarge)
    number.rounded = negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  else
    number.rounded = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return number;
}

std::optional<bool> ParseBooleanWord(std::u16string_view text) noexcept {
  text = Trimmed(text);
  if (EqualsIgnoringAsciiCase(text, u"True")) return true;
  if (EqualsIgnoringAsciiCase(text, u"False")) return false;
  return std::nullopt;
}

BSTR DecimalText(std::int64_t value) noexcept {
  OLECHAR digits[24];
  OLECHAR* end = digits + sizeof digits / sizeof digits[0];
  OLECHAR* first = end;
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    *--first = static_cast<OLECHAR>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--first = u'-';
  return SysAllocStringLen(first, static_cast<UINT>(end - first));
}
