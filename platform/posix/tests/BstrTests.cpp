/*
 * Pins down the BSTR memory layout and the allocation count: a 32-bit byte count sits just before
 * the characters, and one NUL follows them. The fixture compares LiveBstrCount before and after
 * each test, so every string a test allocates must be freed in its body.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "ComTestSupport.h"

namespace {

std::uint32_t PrefixOf(BSTR text) {
  std::uint32_t prefix;
  // The pointer addresses the first character, so the prefix is found by stepping back four bytes.
  // memcpy reads it without treating character storage as an integer.
  std::memcpy(&prefix, reinterpret_cast<const char*>(text) - sizeof prefix, sizeof prefix);
  return prefix;
}

class BstrTest : public BstrLeakCheck {};

TEST_F(BstrTest, LayoutIsByteCountThenCharactersThenOneNul) {
  BSTR text = SysAllocStringLen(u"Beacon", 6);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(PrefixOf(text), 12u);
  EXPECT_EQ(std::u16string(text, 6), u"Beacon");
  EXPECT_EQ(text[6], u'\0');
  EXPECT_EQ(SysStringLen(text), 6u);
  SysFreeString(text);
}

TEST_F(BstrTest, EmbeddedNulsAreKept) {
  const std::u16string withNuls(u"a\0b\0\0c", 6);
  BSTR text = SysAllocStringLen(withNuls.data(), 6);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 6u);
  EXPECT_EQ(PrefixOf(text), 12u);
  EXPECT_EQ(std::u16string(text, 6), withNuls);
  EXPECT_EQ(text[6], u'\0');
  SysFreeString(text);
}

TEST_F(BstrTest, LengthWithoutSourceGivesTerminatedStorage) {
  BSTR text = SysAllocStringLen(nullptr, 4);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 4u);
  EXPECT_EQ(text[4], u'\0');
  SysFreeString(text);
}

TEST_F(BstrTest, EmptyTextIsARealStringOfLengthZero) {
  BSTR text = SysAllocStringLen(u"", 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 0u);
  EXPECT_EQ(text[0], u'\0');
  SysFreeString(text);
}

TEST_F(BstrTest, NullIsTheEmptyString) {
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  const long before = LiveBstrCount();
  SysFreeString(nullptr);
  EXPECT_EQ(LiveBstrCount(), before);
}

TEST_F(BstrTest, LiveCountFollowsEveryAllocationAndFree) {
  const long before = LiveBstrCount();
  BSTR a = SysAllocStringLen(u"a", 1);
  BSTR b = SysAllocStringLen(u"bc", 2);
  EXPECT_EQ(LiveBstrCount(), before + 2);
  SysFreeString(a);
  EXPECT_EQ(LiveBstrCount(), before + 1);
  SysFreeString(b);
  EXPECT_EQ(LiveBstrCount(), before);
}

TEST_F(BstrTest, ImpossibleLengthFailsWithoutAllocating) {
  const long before = LiveBstrCount();
  // At two bytes a character, 0x80000000 characters need 0x100000000 bytes, one more than a 32-bit
  // prefix can hold; cut to 32 bits the size would be 0.
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
  EXPECT_EQ(LiveBstrCount(), before);
}

}  // namespace
