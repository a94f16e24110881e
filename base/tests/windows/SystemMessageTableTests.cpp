// The system's message table as base/ looks it up: the text exactly as the
// system gives it (each caller trims its own way), nothing for a code the
// system has no message for.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/SystemMessageTable.h"

namespace {

TEST(SystemMessageTable, AKnownCodeGivesTheSystemsTextUntrimmed) {
  const std::optional<std::wstring> text = LookUpSystemMessage(ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(text.has_value());
  ASSERT_FALSE(text->empty());
  EXPECT_EQ(text->back(), L'\n');
}

TEST(SystemMessageTable, ACodeWithoutAMessageGivesNothing) {
  // The customer bit: no system message uses it.
  EXPECT_FALSE(LookUpSystemMessage(0xA0DE1234u).has_value());
}

}  // namespace
