#include <gtest/gtest.h>

#include <string>

#include "sysmessages.h"

namespace {

struct Expected {
  HRESULT code;
  const char16_t* text;
};

// The English system texts, as Windows gives them (before the CR LF).
const Expected kTexts[] = {
    {0x00000000, u"The operation completed successfully."},
    {0x00000001, u"Incorrect function."},
    {QV_HR(0x80004001u), u"Not implemented"},
    {QV_HR(0x80004002u), u"No such interface supported"},
    {QV_HR(0x80004003u), u"Invalid pointer"},
    {QV_HR(0x80004005u), u"Unspecified error"},
    {QV_HR(0x8000FFFFu), u"Catastrophic failure"},
    {QV_HR(0x80070005u), u"Access is denied."},
    {QV_HR(0x8007000Eu), u"Not enough memory resources are available to complete this operation."},
    {QV_HR(0x80070057u), u"The parameter is incorrect."},
    {QV_HR(0x80070002u), u"The system cannot find the file specified."},
    {QV_HR(0x80070020u), u"The process cannot access the file because it is being used by another process."},
    {QV_HR(0x80070021u),
     u"The process cannot access the file because another process has locked a portion of the file."},
    {QV_HR(0x80070070u), u"There is not enough space on the disk."},
    {QV_HR(0x80070570u), u"The file or directory is corrupted and unreadable."},
    {QV_HR(0x800706BAu), u"The RPC server is unavailable."},
    {QV_HR(0x800706D9u), u"There are no more endpoints available from the endpoint mapper."},
    {QV_HR(0x80010106u), u"Cannot change thread mode after it is set."},
    {QV_HR(0x800401F0u), u"CoInitialize has not been called."},
    {QV_HR(0x800401F3u), u"Invalid class string"},
    {QV_HR(0x80040154u), u"Class not registered"},
    {QV_HR(0x80040110u), u"Class does not support aggregation (or class object is remote)"},
    {QV_HR(0x80020001u), u"Unknown interface."},
    {QV_HR(0x80020003u), u"Member not found."},
    {QV_HR(0x80020004u), u"Parameter not found."},
    {QV_HR(0x80020005u), u"Type mismatch."},
    {QV_HR(0x80020006u), u"Unknown name."},
    {QV_HR(0x80020007u), u"No named arguments."},
    {QV_HR(0x80020008u), u"Bad variable type."},
    {QV_HR(0x80020009u), u"Exception occurred."},
    {QV_HR(0x8002000Au), u"Out of present range."},
    {QV_HR(0x8002000Bu), u"Invalid index."},
    {QV_HR(0x8002000Eu), u"Invalid number of parameters."},
    {QV_HR(0x8002000Fu), u"Parameter not optional."},
    {QV_HR(0x8002802Bu), u"Element not found."},
};

TEST(SystemMessageText, GivesTheSystemsEnglishText) {
  for (const Expected& e : kTexts) {
    const OLECHAR* text = SystemMessageText(e.code);
    ASSERT_NE(text, nullptr) << std::hex << e.code;
    EXPECT_EQ(std::u16string(text), std::u16string(e.text)) << std::hex << e.code;
  }
}

TEST(SystemMessageText, NamedCodesAreTheTabulatedValues) {
  EXPECT_EQ(std::u16string(SystemMessageText(HRESULT_FROM_WIN32(ERROR_DISK_FULL))),
            u"There is not enough space on the disk.");
  EXPECT_EQ(std::u16string(SystemMessageText(HRESULT_FROM_WIN32(EPT_S_NOT_REGISTERED))),
            u"There are no more endpoints available from the endpoint mapper.");
  EXPECT_EQ(std::u16string(SystemMessageText(E_ACCESSDENIED)), u"Access is denied.");
}

TEST(SystemMessageText, CodesWithoutAMessageGiveNull) {
  for (HRESULT code : {QV_HR(0x80004004u), QV_HR(0x12345678u), QV_HR(0x80070000u), QV_HR(0xFFFFFFFFu), HRESULT(2)})
    EXPECT_EQ(SystemMessageText(code), nullptr) << std::hex << code;
}

}  // namespace
