// How a failure thrown inside one of our COM objects reaches its caller:
// every kind of exception, at an interface without EXCEPINFO and at
// IDispatch::Invoke with and without room for the exception and the
// argument at fault.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "base/BstrText.h"
#include "base/ComFailure.h"
#include "base/OwnedVariant.h"

namespace {

// A failure of a kind of its own, as the rule store's is.
class EDerivedFailure : public EComFailure {
 public:
  EDerivedFailure() : EComFailure(E_ACCESSDENIED, OLESTR("Access is denied.")) {}
};

enum class Room { Interface, InvokeWithRoom, InvokeWithout };

// Put into wCode before the call. Describe clears the whole EXCEPINFO before filling it, so 0
// afterwards shows that it was written and 0x5A5A that it was not.
constexpr WORD UntouchedCode = 0x5A5A;
// Differs from the slot 2 that RaiseMismatch reports, so a written slot can be told from one left
// alone.
constexpr UINT UntouchedSlot = 99;

// One row: what is thrown, which kind of caller receives it, and what that caller must find in the
// HRESULT, the EXCEPINFO and the argument index.
struct CaughtCase {
  const char* what;
  std::function<void()> raise;
  Room room;
  HRESULT expected;
  bool described;              // EXCEPINFO filled in
  SCODE scode;                 // when described
  const OLECHAR* description;  // when described; nullptr for none
  UINT slot;                   // puArgErr afterwards
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const CaughtCase& c, std::ostream* out) {
  *out << c.what;
}

void RaiseWithText() {
  throw EComFailure(E_ACCESSDENIED, OLESTR("Access is denied."));
}
void RaiseWithoutText() {
  throw EComFailure(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}
// Caught as its base by reference, so it must give the same results as RaiseWithText.
void RaiseDerived() {
  throw EDerivedFailure();
}
void RaiseMismatch() {
  throw EArgumentMismatch(DISP_E_OVERFLOW, 2);
}
void RaiseOutOfMemory() {
  throw std::bad_alloc();
}
void RaiseStandard() {
  throw std::runtime_error("other");
}
// An int is no std::exception, so only the last handler, catch (...), can take it.
void RaiseOther() {
  throw 42;
}

// Stands ahead of Cases because the rows copy it: variables of one file are initialised in the
// order they are written.
const HRESULT NotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

// A failure's own code is returned only where there is no EXCEPINFO in the interface. At Invoke
// the result is DISP_E_EXCEPTION and E_ACCESSDENIED, say, moves to scode, or is dropped when there
// is no room. A mismatch returns its own code in all three rooms, and the slot is written only
// where there is room for it.
const CaughtCase Cases[] = {
    {"failure with text, no EXCEPINFO in the interface", RaiseWithText, Room::Interface, E_ACCESSDENIED, false, 0,
     nullptr, UntouchedSlot},
    {"failure with text, Invoke with room", RaiseWithText, Room::InvokeWithRoom, DISP_E_EXCEPTION, true,
     E_ACCESSDENIED, OLESTR("Access is denied."), UntouchedSlot},
    {"failure with text, Invoke without room", RaiseWithText, Room::InvokeWithout, DISP_E_EXCEPTION, false, 0,
     nullptr, UntouchedSlot},
    {"failure without text, no EXCEPINFO in the interface", RaiseWithoutText, Room::Interface, NotFound, false, 0,
     nullptr, UntouchedSlot},
    {"failure without text, Invoke with room", RaiseWithoutText, Room::InvokeWithRoom, DISP_E_EXCEPTION, true,
     NotFound, nullptr, UntouchedSlot},
    {"derived failure, no EXCEPINFO in the interface", RaiseDerived, Room::Interface, E_ACCESSDENIED, false, 0,
     nullptr, UntouchedSlot},
    {"derived failure, Invoke with room", RaiseDerived, Room::InvokeWithRoom, DISP_E_EXCEPTION, true, E_ACCESSDENIED,
     OLESTR("Access is denied."), UntouchedSlot},
    {"argument mismatch, no EXCEPINFO in the interface", RaiseMismatch, Room::Interface, DISP_E_OVERFLOW, false, 0,
     nullptr, UntouchedSlot},
    {"argument mismatch, Invoke with room", RaiseMismatch, Room::InvokeWithRoom, DISP_E_OVERFLOW, false, 0, nullptr,
     2},
    {"argument mismatch, Invoke without room", RaiseMismatch, Room::InvokeWithout, DISP_E_OVERFLOW, false, 0, nullptr,
     UntouchedSlot},
    {"out of memory, no EXCEPINFO in the interface", RaiseOutOfMemory, Room::Interface, E_OUTOFMEMORY, false, 0,
     nullptr, UntouchedSlot},
    {"out of memory, Invoke with room", RaiseOutOfMemory, Room::InvokeWithRoom, E_OUTOFMEMORY, false, 0, nullptr,
     UntouchedSlot},
    {"standard exception, no EXCEPINFO in the interface", RaiseStandard, Room::Interface, E_UNEXPECTED, false, 0,
     nullptr, UntouchedSlot},
    {"standard exception, Invoke with room", RaiseStandard, Room::InvokeWithRoom, E_UNEXPECTED, false, 0, nullptr,
     UntouchedSlot},
    {"anything else, no EXCEPINFO in the interface", RaiseOther, Room::Interface, E_UNEXPECTED, false, 0, nullptr,
     UntouchedSlot},
    {"anything else, Invoke without room", RaiseOther, Room::InvokeWithout, E_UNEXPECTED, false, 0, nullptr,
     UntouchedSlot},
};

// Calls the translation from inside a catch block, as its rethrow requires. A raise that throws
// nothing ends in S_OK, which no row expects, so that row fails.
HRESULT Caught(const CaughtCase& c, EXCEPINFO& info, UINT& slot) {
  try {
    c.raise();
  } catch (...) {
    switch (c.room) {
      case Room::Interface:
        return HResultOfCaughtException();
      case Room::InvokeWithRoom:
        return HResultOfCaughtException(InvokeReport{&info, &slot});
      // A report with both pointers null is still a report: a failure becomes DISP_E_EXCEPTION
      // here, not its own code as at an interface without EXCEPINFO.
      case Room::InvokeWithout:
        return HResultOfCaughtException(InvokeReport{});
    }
  }
  return S_OK;
}

// The description the call left in EXCEPINFO, owned from here on.
OwnedVariant TakeDescription(EXCEPINFO& info) {
  // The exchange leaves null in EXCEPINFO, so the string has one owner and is freed once. A null
  // string is fine in a VT_BSTR.
  OwnedVariant owner;
  owner.get().vt = VT_BSTR;
  owner.get().bstrVal = std::exchange(info.bstrDescription, nullptr);
  return owner;
}

class CaughtExceptionTest : public ::testing::TestWithParam<CaughtCase> {};

TEST_P(CaughtExceptionTest, BecomesTheCallersHResult) {
  const CaughtCase& c = GetParam();
  EXCEPINFO info{};
  info.wCode = UntouchedCode;
  UINT slot = UntouchedSlot;
  EXPECT_EQ(Caught(c, info, slot), c.expected);
  // Taken before the checks, so the string is freed however they turn out; from here on they look
  // at `description`, since the field in `info` is null.
  const OwnedVariant description = TakeDescription(info);
  if (c.described) {
    EXPECT_EQ(info.wCode, 0) << "EXCEPINFO starts empty";
    EXPECT_EQ(info.scode, c.scode);
    if (c.description) {
      EXPECT_EQ(BstrText(description.get().bstrVal), OleString(c.description));
    } else {
      // A failure without text leaves the null that clearing EXCEPINFO put there, not an empty
      // string.
      EXPECT_EQ(description.get().bstrVal, nullptr);
    }
    EXPECT_EQ(info.bstrSource, nullptr);
    EXPECT_EQ(info.pfnDeferredFillIn, nullptr);
  } else {
    EXPECT_EQ(info.wCode, UntouchedCode) << "EXCEPINFO is left alone";
    EXPECT_EQ(info.scode, 0);
    EXPECT_EQ(description.get().bstrVal, nullptr);
  }
  EXPECT_EQ(slot, c.slot);
}

// Makes each row a test of its own, so one failing row does not hide the others.
INSTANTIATE_TEST_SUITE_P(Kinds, CaughtExceptionTest, ::testing::ValuesIn(Cases));

// The text is converted once, in the constructor: U+00FC becomes the two bytes C3 BC.
TEST(ComFailure, WhatIsTheDescriptionInUtf8) {
  const EComFailure failure(E_INVALIDARG, OLESTR("The parameter is incorrect. Name \u00FC"));
  EXPECT_STREQ(failure.what(), "The parameter is incorrect. Name \xC3\xBC");
  EXPECT_EQ(failure.Code(), E_INVALIDARG);
}

}  // namespace
