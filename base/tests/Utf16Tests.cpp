// The one UTF-8/UTF-16 codec, as the program's edges (terminal, FLTK, file
// names) and the store's (file names, messages, failures) use it: exact both
// ways for well-formed text, one U+FFFD per bad sequence without losing the
// good text around it, and unpaired surrogates found before they are lost.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "base/Utf16.h"

namespace {

OleString Units(std::initializer_list<unsigned> units) {
  OleString text;
  for (unsigned u : units) text += static_cast<OLECHAR>(u);
  return text;
}

// U+FFFD, short enough to keep the tables below readable.
constexpr unsigned R = 0xFFFD;

// One pair of texts. Which way it is converted depends on the test that walks the table: both ways
// for well-formed text, one way for the rest, where the replacement cannot be turned back into
// what it stands for.
struct ConversionCase {
  const char* what;
  std::string utf8;
  OleString utf16;
};

// Both ways for well-formed text.
const ConversionCase WellFormed[] = {
    {"empty", "", OleString()},
    {"ASCII", "C:\\Suite\\Program.exe", OLESTR("C:\\Suite\\Program.exe")},
    {"ASCII with a space", "C S", Units({'C', ' ', 'S'})},
    {"two bytes", "\xC3\xA9", Units({0xE9})},
    {"two bytes, two letters", "gr\xC3\xBC\xC3\x9F", OLESTR("gr\u00FC\u00DF")},
    {"three bytes", "\xE2\x82\xAC", Units({0x20AC})},
    {"three bytes, highest", "\xE2\x82\xAC\xEF\xBF\xBF", OLESTR("\u20AC\uFFFF")},
    {"last of the BMP", "\xEF\xBF\xBF", Units({0xFFFF})},
    {"four bytes, a surrogate pair", "\xF0\x9F\x94\xA5", OLESTR("\U0001F525")},
    {"another surrogate pair", "\xF0\x9F\x98\x80", Units({0xD83D, 0xDE00})},
    {"highest code point", "\xF4\x8F\xBF\xBF", Units({0xDBFF, 0xDFFF})},
    {"embedded NUL", std::string("a\0b", 3), Units({'a', 0, 'b'})},
    {"lowest of each length", std::string("\x00\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", 10),
     OleString(OLESTR("\u0000\u0080\u0800\U00010000"), 5)},
};

// Checking both directions on one row also shows that no two encodings are mixed up: the bytes F0
// 9F 98 80 must give D83D DE00, and those units the same four bytes.
TEST(Utf16Test, WellFormedText_ConvertsBothWaysExactly) {
  for (const ConversionCase& c : WellFormed) {
    EXPECT_EQ(FromUtf8(c.utf8), c.utf16) << c.what;
    EXPECT_EQ(ToUtf8(c.utf16), c.utf8) << c.what;
  }
}

// Each ill-formed sequence is one U+FFFD, and the text after it survives.
const ConversionCase IllFormedUtf8[] = {
    {"stray continuation", "a\x80z", OLESTR("a\uFFFDz")},
    {"byte that never leads", "a\xFFz", OLESTR("a\uFFFDz")},
    {"invalid lead bytes", "\xC0\xC1\xFF", Units({R, R, R})},
    {"overlong two bytes", "a\xC0\xAFz", OLESTR("a\uFFFD\uFFFDz")},
    {"overlong three bytes", "a\xE0\x80\xAFz", OLESTR("a\uFFFD\uFFFD\uFFFDz")},
    {"encoded surrogate", "a\xED\xA0\x80z", OLESTR("a\uFFFD\uFFFD\uFFFDz")},
    {"past U+10FFFF", "a\xF4\x90\x80\x80z", OLESTR("a\uFFFD\uFFFD\uFFFD\uFFFDz")},
    {"cut short by a letter", "a\xE2\x82z", OLESTR("a\uFFFDz")},
    {"four bytes cut short by a letter", "\xF0\x9F\x98" "b", Units({R, 'b'})},
    {"cut short by a good sequence", "\xE2\xC3\xA9", Units({R, 0xE9})},
    {"three bytes cut short by the end", "a\xE2\x82", Units({'a', R})},
    {"four bytes cut short by the end", "a\xF0\x9F\x94", OLESTR("a\uFFFD")},
};

// A sequence ends at the first byte that does not fit, and that byte is read again as a lead. E2
// 82 before a letter is thus one replacement. E0 needs A0 to BF next, so E0 80 AF gives three: E0
// fails at 80, and neither 80 nor AF can lead.
TEST(Utf16Test, IllFormedUtf8_BecomesOneReplacementPerSequence) {
  for (const ConversionCase& c : IllFormedUtf8) EXPECT_EQ(FromUtf8(c.utf8), c.utf16) << c.what;
}

// For messages only: each half without its partner is one U+FFFD.
const ConversionCase UnpairedSurrogates[] = {
    {"high at the end", "a\xEF\xBF\xBD", Units({'a', 0xD800})},
    {"low alone", "\xEF\xBF\xBD" "b", Units({0xDC00, 'b'})},
    {"each half alone between letters", "a\xEF\xBF\xBDz\xEF\xBF\xBD", Units({'a', 0xD83D, 'z', 0xDD25})},
    {"high, then a whole pair", "\xEF\xBF\xBD\xF0\x9F\x98\x80", Units({0xD800, 0xD83D, 0xDE00})},
    {"pair reversed", "\xEF\xBF\xBD\xEF\xBF\xBD", Units({0xDE00, 0xD83D})},
    {"another pair reversed", "\xEF\xBF\xBD\xEF\xBF\xBD", Units({0xDD25, 0xD83D})},
};

// A high half followed by another high half is replaced alone, and the second may still open a
// pair: D800 D83D DE00 becomes EF BF BD, then U+1F600 as F0 9F 98 80.
TEST(Utf16Test, UnpairedSurrogates_BecomeReplacements) {
  for (const ConversionCase& c : UnpairedSurrogates) EXPECT_EQ(ToUtf8(c.utf16), c.utf8) << c.what;
}

// Positions count code units, not characters, so the half after a whole pair is at 2. D7FF, E000
// and F800 lie just outside the surrogates or share some of their top bits, and must not be taken
// for them.
TEST(Utf16Test, FindUnpairedSurrogate_FindsTheFirstHalfWithoutItsPartner) {
  const auto unit = [](unsigned u) { return static_cast<OLECHAR>(u); };
  const struct {
    const char* what;
    OleString text;
    std::size_t at;
  } cases[] = {
      {"empty", OleString(), OleStringView::npos},
      {"a whole pair", OLESTR("a\U0001F525z"), OleStringView::npos},
      {"U+FFFD itself", OLESTR("sur\uFFFD"), OleStringView::npos},
      {"the units either side of the surrogates", OleString{unit(0xD7FF), unit(0xE000), unit(0xF800)}, OleStringView::npos},
      {"high at the end", OleString(OLESTR("sur")) + unit(0xD800), 3},
      {"low alone", OleString(OLESTR("sur")) + unit(0xDC00) + OLESTR('x'), 3},
      {"high before a letter", OleString{unit(0xDBFF), OLESTR('x')}, 0},
      {"pair reversed", OleString{unit(0xDC00), unit(0xD800)}, 0},
      {"after a whole pair", OleString(OLESTR("\U0001F525")) + unit(0xDFFF), 2},
  };
  for (const auto& c : cases) EXPECT_EQ(FindUnpairedSurrogate(c.text), c.at) << c.what;
  EXPECT_EQ(DescribeUnpairedSurrogate(OleString(OLESTR("gr\u00FC")) + unit(0xDABC), 3),
            "U+DABC after \"gr\xC3\xBC\"");
}

// Covers each UTF-8 length and a NUL at the end: eight units become 3 + 2 + 3 + 4 + 1 = 13 bytes
// and come back the same.
TEST(Utf16Test, WellFormedText_RoundTripsThroughUtf8) {
  const OleString text = Units({'C', ':', '\\', 0xE9, 0x20AC, 0xD83D, 0xDE00, 0});
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
}

}  // namespace
