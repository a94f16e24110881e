// The stand-in's system texts. The texts themselves are data, taken from
// what Windows returns; a test that listed them again would only copy the
// table. What can break is how they are found and their form.
#include <gtest/gtest.h>

#include <string>

#include "sysmessages.h"

namespace {

// Every code the program and the stand-ins report, by the names they use.
const HRESULT CodesInUse[] = {
    S_OK, S_FALSE, E_NOTIMPL, E_NOINTERFACE, E_POINTER, E_FAIL, E_UNEXPECTED, E_ACCESSDENIED, E_OUTOFMEMORY,
    E_INVALIDARG, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION),
    HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION), HRESULT_FROM_WIN32(ERROR_DISK_FULL),
    HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT), HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE),
    HRESULT_FROM_WIN32(EPT_S_NOT_REGISTERED), RPC_E_CHANGED_MODE, CO_E_NOTINITIALIZED, CO_E_CLASSSTRING,
    REGDB_E_CLASSNOTREG, CLASS_E_NOAGGREGATION, DISP_E_UNKNOWNINTERFACE, DISP_E_MEMBERNOTFOUND,
    DISP_E_PARAMNOTFOUND, DISP_E_TYPEMISMATCH, DISP_E_UNKNOWNNAME, DISP_E_NONAMEDARGS, DISP_E_BADVARTYPE,
    DISP_E_EXCEPTION, DISP_E_OVERFLOW, DISP_E_BADINDEX, DISP_E_BADPARAMCOUNT, DISP_E_PARAMNOTOPTIONAL,
    TYPE_E_ELEMENTNOTFOUND,
};

// The lookup appends CR LF itself; a text that brought its own would show
// a blank line in a message box.
TEST(SystemMessageText, EveryCodeInUseHasOneLineOfText) {
  for (HRESULT code : CodesInUse) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    const OLECHAR* text = SystemMessageText(code);
    ASSERT_NE(text, nullptr);
    const std::u16string line(text);
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.find_first_of(u"\r\n"), std::u16string::npos);
    EXPECT_NE(line.back(), u' ');
  }
}

// Windows' numbers for the codes built from a system error number; the
// names alone could not tell a wrong error number.
TEST(SystemMessageText, SystemErrorNumbersMakeWindowsCodes) {
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), QV_HR(0x80070002u));
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION), QV_HR(0x80070020u));
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION), QV_HR(0x80070021u));
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_DISK_FULL), QV_HR(0x80070070u));
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT), QV_HR(0x80070570u));
  EXPECT_EQ(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), QV_HR(0x800706BAu));
  EXPECT_EQ(HRESULT_FROM_WIN32(EPT_S_NOT_REGISTERED), QV_HR(0x800706D9u));
}

// The whole code is the key: the same number under another severity
// or with the customer bit has no text, nor has a code Windows has none for.
TEST(SystemMessageText, IsFoundByTheWholeCodeOnly) {
  ASSERT_NE(SystemMessageText(E_ACCESSDENIED), nullptr);
  for (HRESULT code : {QV_HR(0x00070005u), QV_HR(0xA0070005u), QV_HR(0x80004004u),
                       QV_HR(0x12345678u), QV_HR(0x80070000u), QV_HR(0xFFFFFFFFu), HRESULT(2)})
    EXPECT_EQ(SystemMessageText(code), nullptr) << std::hex << code;
}

}  // namespace
