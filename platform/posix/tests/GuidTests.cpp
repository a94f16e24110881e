/*
 * Checks the text form of a GUID and the random GUIDs that CoCreateGuid makes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "oleplatform.h"

namespace {

std::u16string Text(const GUID& guid) {
  OLECHAR text[39];
  // 32 hex digits, 4 hyphens and 2 braces make 38 characters; the returned 39 includes the closing
  // NUL.
  EXPECT_EQ(StringFromGUID2(guid, text, 39), 39);
  return text;
}

TEST(StringFromGUID2, WritesBracedUpperCaseHexInTheFieldsOrder) {
  const GUID guid{0x0123ABCD, 0x4E5F, 0x6a7b, {0x8C, 0x9d, 0x0E, 0x1f, 0xA2, 0xb3, 0xC4, 0xd5}};
  EXPECT_EQ(Text(guid), u"{0123ABCD-4E5F-6A7B-8C9D-0E1FA2B3C4D5}");
  EXPECT_EQ(Text(IID_IDispatch), u"{00020400-0000-0000-C000-000000000046}");
}

TEST(StringFromGUID2, RefusesABufferOneTooShortAndWritesNothing) {
  OLECHAR text[39];
  // Filled with a marker so that even one written character would show.
  std::fill(std::begin(text), std::end(text), u'x');
  EXPECT_EQ(StringFromGUID2(IID_IDispatch, text, 38), 0);
  EXPECT_EQ(std::u16string(text, 39), std::u16string(39, u'x'));
}

TEST(CoCreateGuid, GivesARandomGuidOfVersionFourAndTheStandardVariant) {
  std::set<std::u16string> made;
  for (int i = 0; i < 1000; ++i) {
    GUID guid{};
    ASSERT_EQ(CoCreateGuid(&guid), S_OK);
    // The top four bits of Data3 hold the version: 0x4ABC >> 12 is 4. The top two bits of Data4[0]
    // hold the variant: 0x80 to 0xBF >> 6 is 2.
    EXPECT_EQ(guid.Data3 >> 12, 4) << "version";
    EXPECT_EQ(guid.Data4[0] >> 6, 2) << "variant";
    made.insert(Text(guid));
  }
  EXPECT_EQ(made.size(), 1000u) << "a GUID came twice";
}

TEST(CoCreateGuid, RefusesANullPointer) { EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG); }

}  // namespace
