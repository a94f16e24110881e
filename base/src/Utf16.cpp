#include "base/Utf16.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char32_t Replacement = 0xFFFD;

// OLECHAR is wchar_t on one target and char16_t on the other; both hold
// UTF-16 code units.
char32_t UnitAt(OleStringView text, std::size_t i) { return static_cast<std::uint16_t>(text[i]); }
bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
    return;
  }
  // Lead byte marker and payload bits, then six bits per continuation byte.
  const int continuations = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
  constexpr unsigned char LeadMarks[] = {0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(LeadMarks[continuations] | (code >> (6 * continuations)));
  for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6)
    out += static_cast<char>(0x80 | ((code >> shift) & 0x3F));
}

void AppendUtf16(OleString& out, char32_t code) {
  if (code < 0x10000) {
    out += static_cast<OLECHAR>(code);
    return;
  }
  code -= 0x10000;
  out += static_cast<OLECHAR>(0xD800 + (code >> 10));
  out += static_cast<OLECHAR>(0xDC00 + (code & 0x3FF));
}

// How many bytes follow a lead byte, and the range the first of them must
// lie in so that the sequence is neither overlong, nor a surrogate, nor
// past U+10FFFF; none for a byte that cannot lead.
struct LeadByte {
  int continuations = -1;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
};

LeadByte Classify(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {1};
  if (lead == 0xE0) return {2, 0xA0};
  if (lead == 0xED) return {2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {2};
  if (lead == 0xF0) return {3, 0x90};
  if (lead == 0xF4) return {3, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return {3};
  return {};
}

}  // namespace


std::string ToUtf8(OleStringView text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = UnitAt(text, i);
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(UnitAt(text, i + 1))) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (UnitAt(text, ++i) - 0xDC00));
    } else {
      AppendUtf8(out, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? Replacement : unit);
    }
  }
  return out;
}

std::size_t FindUnpairedSurrogate(OleStringView text) noexcept {
  // Nearly all text has no surrogate at all, and every text a walk reads is
  // checked: one plain pass over the units settles that.
  if (std::none_of(text.begin(), text.end(), [](OLECHAR c) { return (static_cast<std::uint16_t>(c) & 0xF800) == 0xD800; }))
    return OleStringView::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = UnitAt(text, i);
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(UnitAt(text, i + 1))) {
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      return i;
    }
  }
  return OleStringView::npos;
}

std::string DescribeUnpairedSurrogate(OleStringView text, std::size_t at) {
  static constexpr char HexDigits[] = "0123456789ABCDEF";
  const char32_t unit = UnitAt(text, at);
  std::string described = "U+";
  for (int shift = 12; shift >= 0; shift -= 4) described += HexDigits[(unit >> shift) & 0xF];
  if (at == 0) return described + " at its start";
  return described + " after \"" + ToUtf8(text.substr(0, at)) + "\"";
}

OleString FromUtf8(std::string_view text) {
  OleString out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) {
      out += static_cast<OLECHAR>(lead);
      continue;
    }
    const LeadByte kind = Classify(lead);
    if (kind.continuations < 0) {
      out += static_cast<OLECHAR>(Replacement);
      continue;
    }
    char32_t code = lead & (0x3F >> kind.continuations);
    int read = 0;
    for (; read < kind.continuations && i < text.size(); ++read, ++i) {
      const auto next = static_cast<unsigned char>(text[i]);
      const bool fits = read == 0 ? next >= kind.low && next <= kind.high : (next & 0xC0) == 0x80;
      if (!fits) break;
      code = (code << 6) | (next & 0x3F);
    }
    AppendUtf16(out, read == kind.continuations ? code : Replacement);
  }
  return out;
}
