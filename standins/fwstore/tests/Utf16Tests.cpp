// The store's UTF-8 edges: file names and messages into UTF-16, and its
// failures' texts back out, never losing the good text around a bad byte.
#include <gtest/gtest.h>

#include <string>

#include "fwstore/Utf16.h"

namespace {

// Each row pairs UTF-8 bytes with the UTF-16 expected from them. Well-formed rows are also
// converted back; ill-formed ones cannot be, since U+FFFD does not tell which bytes it replaced.
struct ConversionCase {
  const char* what;
  // A row whose text starts with U+0000 must give its length (10 bytes, 5 units), or the literal
  // would end at that NUL.
  std::string utf8;
  Utf16String utf16;
};

// Both ways for well-formed text.
const ConversionCase kWellFormed[] = {
    {"ASCII", "C:\\Suite\\Program.exe", OLESTR("C:\\Suite\\Program.exe")},
    {"two bytes", "gr\xC3\xBC\xC3\x9F", OLESTR("gr\u00FC\u00DF")},
    {"three bytes, highest", "\xE2\x82\xAC\xEF\xBF\xBF", OLESTR("\u20AC\uFFFF")},
    {"four bytes, a surrogate pair", "\xF0\x9F\x94\xA5", OLESTR("\U0001F525")},
    {"highest code point", "\xF4\x8F\xBF\xBF", OLESTR("\U0010FFFF")},
    {"lowest of each length", std::string("\x00\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", 10),
     Utf16String(OLESTR("\u0000\u0080\u0800\U00010000"), 5)},
};

TEST(Utf16Test, WellFormedText_ConvertsBothWaysExactly) {
  for (const ConversionCase& c : kWellFormed) {
    EXPECT_EQ(fwstore::FromUtf8(c.utf8), c.utf16) << c.what;
    EXPECT_EQ(fwstore::ToUtf8(c.utf16), c.utf8) << c.what;
  }
}

// Each ill-formed sequence is one U+FFFD, and the text after it survives.
const ConversionCase kIllFormedUtf8[] = {
    {"stray continuation", "a\x80z", OLESTR("a\uFFFDz")},
    {"byte that never leads", "a\xFFz", OLESTR("a\uFFFDz")},
    {"overlong two bytes", "a\xC0\xAFz", OLESTR("a\uFFFD\uFFFDz")},
    {"overlong three bytes", "a\xE0\x80\xAFz", OLESTR("a\uFFFD\uFFFD\uFFFDz")},
    {"encoded surrogate", "a\xED\xA0\x80z", OLESTR("a\uFFFD\uFFFD\uFFFDz")},
    {"past U+10FFFF", "a\xF4\x90\x80\x80z", OLESTR("a\uFFFD\uFFFD\uFFFD\uFFFDz")},
    {"cut short by a letter", "a\xE2\x82z", OLESTR("a\uFFFDz")},
    {"cut short by the end", "a\xF0\x9F\x94", OLESTR("a\uFFFD")},
};

// How many replacements a sequence gives depends on where it stops being possible: E2 82 could
// still begin a character, so both bytes become one U+FFFD, while 80 can never follow E0, so E0 80
// AF becomes three.
TEST(Utf16Test, IllFormedUtf8_BecomesOneReplacementPerSequence) {
  for (const ConversionCase& c : kIllFormedUtf8) EXPECT_EQ(fwstore::FromUtf8(c.utf8), c.utf16) << c.what;
}

TEST(Utf16Test, UnpairedSurrogates_BecomeReplacements) {
  // D83D and DD25 side by side would be U+1F525; the letter between them leaves each without its
  // partner.
  const Utf16String lonely{OLESTR('a'), static_cast<OLECHAR>(0xD83D), OLESTR('z'), static_cast<OLECHAR>(0xDD25)};
  EXPECT_EQ(fwstore::ToUtf8(lonely), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
  // A low half first does not pair with the high half after it, so two replacements are expected,
  // not one.
  const Utf16String reversed{static_cast<OLECHAR>(0xDD25), static_cast<OLECHAR>(0xD83D)};
  EXPECT_EQ(fwstore::ToUtf8(reversed), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf16Test, FindUnpairedSurrogate_FindsTheFirstHalfWithoutItsPartner) {
  const auto unit = [](unsigned u) { return static_cast<OLECHAR>(u); };
  const struct {
    const char* what;
    Utf16String text;
    // Counted in UTF-16 units, not characters: a whole pair fills 0 and 1, so the half after it is
    // at 2.
    std::size_t at;
  } cases[] = {
      {"empty", Utf16String(), Utf16View::npos},
      {"a whole pair", OLESTR("a\U0001F525z"), Utf16View::npos},
      {"U+FFFD itself", OLESTR("sur\uFFFD"), Utf16View::npos},
      {"the units either side of the surrogates", Utf16String{unit(0xD7FF), unit(0xE000), unit(0xF800)}, Utf16View::npos},
      {"high at the end", Utf16String(OLESTR("sur")) + unit(0xD800), 3},
      {"low alone", Utf16String(OLESTR("sur")) + unit(0xDC00) + OLESTR('x'), 3},
      {"high before a letter", Utf16String{unit(0xDBFF), OLESTR('x')}, 0},
      {"pair reversed", Utf16String{unit(0xDC00), unit(0xD800)}, 0},
      {"after a whole pair", Utf16String(OLESTR("\U0001F525")) + unit(0xDFFF), 2},
  };
  for (const auto& c : cases) EXPECT_EQ(fwstore::FindUnpairedSurrogate(c.text), c.at) << c.what;
  // The 3 is the half's own index, past g, r and ü, which are three units but four bytes in the
  // UTF-8 description.
  EXPECT_EQ(fwstore::DescribeUnpairedSurrogate(Utf16String(OLESTR("gr\u00FC")) + unit(0xDABC), 3),
            "U+DABC after \"gr\xC3\xBC\"");
}

}  // namespace
