#include <gtest/gtest.h>

#include <string>

#include "Caught.h"
#include "ole/Errors.h"

namespace {

template <typename Kind>
bool IsA(const Exception& error) {
  return dynamic_cast<const Kind*>(&error) != nullptr;
}

TEST(Errors, TypeNamesAndKinds) {
  const EOleException exception(OLESTR("m"), E_FAIL);
  EXPECT_STREQ(exception.ClassName(), "EOleException");
  EXPECT_TRUE(IsA<EOleSysError>(exception));
  EXPECT_TRUE(IsA<EOleError>(exception));
  EXPECT_EQ(exception.ErrorCode(), E_FAIL);

  const EOleSysError system(OLESTR("m"), E_ACCESSDENIED);
  EXPECT_STREQ(system.ClassName(), "EOleSysError");
  EXPECT_TRUE(IsA<EOleError>(system));
  EXPECT_FALSE(IsA<EOleException>(system));

  const EOleError plain(OLESTR("m"));
  EXPECT_STREQ(plain.ClassName(), "EOleError");
  EXPECT_FALSE(IsA<EOleSysError>(plain));

  const EVariantInvalidOpError invalid;
  EXPECT_STREQ(invalid.ClassName(), "EVariantInvalidOpError");
  EXPECT_EQ(ToUtf8(invalid.Message()), "Invalid variant operation");
  EXPECT_FALSE(IsA<EOleError>(invalid));
}

TEST(Errors, WhatIsTheMessageInUtf8) {
  const EOleError error(FromUtf8("R\xC3\xA8gle"));
  EXPECT_STREQ(error.what(), "R\xC3\xA8gle");
}

TEST(SystemErrorText, CodesWithoutAMessageGiveEightUpperCaseHexDigits) {
  EXPECT_EQ(SystemText(static_cast<HRESULT>(0x8ABCDEF0u)), "OLE error 8ABCDEF0");
  EXPECT_EQ(SystemText(static_cast<HRESULT>(0x0000ABCDu)), "OLE error 0000ABCD");
}

TEST(SystemErrorText, SystemTextsEndWithoutBlanksLineBreaksOrFullStops) {
  for (HRESULT code : {E_ACCESSDENIED, E_INVALIDARG, E_FAIL, DISP_E_EXCEPTION, DISP_E_MEMBERNOTFOUND,
                       DISP_E_TYPEMISMATCH, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), E_OUTOFMEMORY}) {
    const std::string text = SystemText(code);
    ASSERT_FALSE(text.empty()) << std::hex << code;
    const unsigned char last = static_cast<unsigned char>(text.back());
    EXPECT_GT(last, 0x20u) << text;
    EXPECT_NE(last, '.') << text;
  }
}

TEST(OleCheck, PassesSuccessCodesThroughAndThrowsForFailures) {
  EXPECT_EQ(OleCheck(S_OK), S_OK);
  EXPECT_EQ(OleCheck(S_FALSE), S_FALSE);

  const Caught caught = CatchError([] { OleCheck(E_ACCESSDENIED); });
  EXPECT_EQ(caught.className, "EOleSysError");
  EXPECT_EQ(caught.message, SystemText(E_ACCESSDENIED));
  EXPECT_EQ(caught.code, E_ACCESSDENIED);
}

}  // namespace
