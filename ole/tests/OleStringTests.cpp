#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ole/OleString.h"

namespace {

OleString Units(std::initializer_list<unsigned> units) {
  OleString text;
  for (unsigned u : units) text += static_cast<OLECHAR>(u);
  return text;
}

struct Utf16Case {
  const char* what;
  OleString utf16;
  std::string utf8;
};

TEST(ToUtf8, EncodesEveryLengthAndReplacesUnpairedSurrogates) {
  const std::vector<Utf16Case> cases = {
      {"empty", Units({}), ""},
      {"ascii", Units({'C', ':', '\\'}), "C:\\"},
      {"two bytes", Units({0xE9}), "\xC3\xA9"},
      {"three bytes", Units({0x20AC}), "\xE2\x82\xAC"},
      {"last BMP", Units({0xFFFF}), "\xEF\xBF\xBF"},
      {"surrogate pair", Units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
      {"highest code point", Units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"},
      {"embedded NUL", Units({'a', 0, 'b'}), std::string("a\0b", 3)},
      {"lone high at end", Units({'a', 0xD800}), "a\xEF\xBF\xBD"},
      {"lone low", Units({0xDC00, 'b'}), "\xEF\xBF\xBD" "b"},
      {"high then high then low", Units({0xD800, 0xD83D, 0xDE00}), "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {"low before high", Units({0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(c.utf16), c.utf8) << c.what;
}

TEST(FromUtf8, DecodesWellFormedTextIntoUtf16) {
  const std::vector<Utf16Case> cases = {
      {"ascii", Units({'C', ' ', 'S'}), "C S"},
      {"two bytes", Units({0xE9}), "\xC3\xA9"},
      {"three bytes", Units({0x20AC}), "\xE2\x82\xAC"},
      {"four bytes become a pair", Units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
      {"embedded NUL", Units({'a', 0, 'b'}), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.utf8), c.utf16) << c.what;
}

TEST(FromUtf8, ReplacesEachIllFormedSequenceAndKeepsWhatFollows) {
  constexpr unsigned R = 0xFFFD;
  const std::vector<Utf16Case> cases = {
      {"stray continuation", Units({'a', R, 'b'}), "a\x80" "b"},
      {"invalid lead bytes", Units({R, R, R}), "\xC0\xC1\xFF"},
      {"overlong two bytes", Units({R, R}), "\xC0\xAF"},
      {"overlong three bytes", Units({R, R, R}), "\xE0\x80\xAF"},
      {"encoded surrogate", Units({R, R, R}), "\xED\xA0\x80"},
      {"past U+10FFFF", Units({R, R, R, R}), "\xF4\x90\x80\x80"},
      {"truncated at end", Units({'a', R}), "a\xE2\x82"},
      {"truncated before ascii", Units({R, 'b'}), "\xF0\x9F\x98" "b"},
      {"truncated before a good sequence", Units({R, 0xE9}), "\xE2\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.utf8), c.utf16) << c.what;
}

TEST(OleString, RoundTripsThroughUtf8) {
  const OleString text = Units({'C', ':', '\\', 0xE9, 0x20AC, 0xD83D, 0xDE00, 0});
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
}

}  // namespace
