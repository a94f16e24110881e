// Every way a late-bound call fails, as the user is shown it: type name,
// message and code; and nothing acquired is left behind on those paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Caught.h"
#include "LeakCheck.h"
#include "ole/Automation.h"
#include "ole/testing/FakeDispatch.h"
#include "ole/testing/FakeUnknown.h"

namespace {

class AutomationErrors : public LeakCheckedTest {};

Caught ReadFailing(const FakeException& exception) {
  auto object = FakeDispatch::Create();
  object->FailWith(OLESTR("Rules"), exception);
  const Variant held = Variant::Dispatch(object.get());
  return CatchError([&] { GetProperty(held.get(), OLESTR("Rules")); });
}

TEST_F(AutomationErrors, AnExceptionOfTheObjectBecomesEOleExceptionWithItsCode) {
  const Caught caught = ReadFailing({E_ACCESSDENIED, OLESTR("Access is denied.\r\n")});
  EXPECT_EQ(caught.className, "EOleException");
  EXPECT_EQ(caught.message, "Access is denied");
  EXPECT_EQ(caught.code, E_ACCESSDENIED);
}

TEST_F(AutomationErrors, TheDescriptionLosesTrailingControlsBlanksAndFullStops) {
  struct Case {
    OleString description;
    std::string message;
  };
  const std::vector<Case> cases = {
      {OLESTR("Plain"), "Plain"},
      {OLESTR("One stop."), "One stop"},
      {OLESTR("Mixed. .\r\n.\t . "), "Mixed"},
      {OleString(OLESTR("Nuls\0\0"), 6), "Nuls"},
      {OLESTR("Inner. stops. stay"), "Inner. stops. stay"},
      {OLESTR("  leading blanks stay"), "  leading blanks stay"},
      {OLESTR("Ellipsis!..."), "Ellipsis!"},
      {OLESTR("No-break space stays\u00A0"), "No-break space stays\xC2\xA0"},
      {OLESTR("\x1F"), SystemText(E_INVALIDARG)},
      {OLESTR(". . ."), SystemText(E_INVALIDARG)},
      {OLESTR(""), SystemText(E_INVALIDARG)},
  };
  for (const auto& c : cases) {
    const Caught caught = ReadFailing({E_INVALIDARG, c.description});
    EXPECT_EQ(caught.className, "EOleException");
    EXPECT_EQ(caught.message, c.message) << ToUtf8(c.description);
    EXPECT_EQ(caught.code, E_INVALIDARG);
  }
}

TEST_F(AutomationErrors, TheCodeIsTheScodeExactlyAsFilledIn) {
  const Caught odd = ReadFailing({static_cast<SCODE>(0x12345678), OLESTR("Odd")});
  EXPECT_EQ(odd.code, static_cast<HRESULT>(0x12345678));
  EXPECT_EQ(odd.message, "Odd");

  const Caught unknown = ReadFailing({static_cast<SCODE>(0x8ABCDEF0u), OLESTR("")});
  EXPECT_EQ(unknown.message, "OLE error 8ABCDEF0");
}

TEST_F(AutomationErrors, AWCodeWithoutScodeMapsToTheInterfaceFacility) {
  FakeException exception{0, OLESTR("Numbered")};
  exception.wCode = 0x0042;
  EXPECT_EQ(ReadFailing(exception).code, static_cast<HRESULT>(0x80040242u));
  // From 0xFE00 on, the sum would leave the facility: the last code of it instead.
  exception.wCode = 0xFE00;
  EXPECT_EQ(ReadFailing(exception).code, static_cast<HRESULT>(0x8004FFFFu));
}

TEST_F(AutomationErrors, ADeferredFillInIsCalledBeforeTheExceptionIsRead) {
  FakeException exception{E_ACCESSDENIED, OLESTR("Filled in later.")};
  exception.deferred = true;
  const Caught caught = ReadFailing(exception);
  EXPECT_EQ(caught.className, "EOleException");
  EXPECT_EQ(caught.message, "Filled in later");
  EXPECT_EQ(caught.code, E_ACCESSDENIED);
}

TEST_F(AutomationErrors, AHandlerMayRaiseTheException) {
  auto object = FakeDispatch::Create();
  object->OnPut(OLESTR("LocalPorts"), [](const VARIANT&) -> HRESULT {
    throw FakeException{E_INVALIDARG, OLESTR("The parameter is incorrect.")};
  });
  const Variant held = Variant::Dispatch(object.get());
  const Caught caught = CatchError([&] { SetProperty(held.get(), OLESTR("LocalPorts"), Variant::Int32(4000).get()); });
  EXPECT_EQ(caught.className, "EOleException");
  EXPECT_EQ(caught.message, "The parameter is incorrect");
  EXPECT_EQ(caught.code, E_INVALIDARG);
}

TEST_F(AutomationErrors, AnyOtherStatusButZeroBecomesEOleSysErrorWithTheSystemText) {
  for (HRESULT status : {E_ACCESSDENIED, DISP_E_MEMBERNOTFOUND, DISP_E_TYPEMISMATCH,
                         static_cast<HRESULT>(0x800706D9u), static_cast<HRESULT>(0x8ABCDEF0u), S_FALSE}) {
    auto object = FakeDispatch::Create();
    object->FailWith(OLESTR("Remove"), status);
    const Variant held = Variant::Dispatch(object.get());
    const Caught caught =
        CatchError([&] { CallMethod(held.get(), OLESTR("Remove"), {Variant::Text(OLESTR("C Suite Beacon")).get()}); });
    EXPECT_EQ(caught.className, "EOleSysError") << std::hex << status;
    EXPECT_EQ(caught.message, SystemText(status));
    EXPECT_EQ(caught.code, status);
  }
}

TEST_F(AutomationErrors, AnUnknownMemberNameIsEOleErrorNamingIt) {
  auto object = FakeDispatch::Create();
  const Variant held = Variant::Dispatch(object.get());
  const Caught caught = CatchError([&] { GetProperty(held.get(), OLESTR("CurrentProfileTypes")); });
  EXPECT_EQ(caught.className, "EOleError");
  EXPECT_EQ(caught.message, "Method 'CurrentProfileTypes' not supported by automation object");
  EXPECT_FALSE(caught.code.has_value());
  EXPECT_TRUE(object->Calls().empty());
}

TEST_F(AutomationErrors, AnyOtherLookUpFailureIsEOleSysError) {
  auto object = FakeDispatch::Create();
  object->FailLookup(OLESTR("Grouping"), TYPE_E_ELEMENTNOTFOUND);
  const Variant held = Variant::Dispatch(object.get());
  const Caught caught = CatchError([&] { SetProperty(held.get(), OLESTR("Grouping"), Variant::Text(OLESTR("g")).get()); });
  EXPECT_EQ(caught.className, "EOleSysError");
  EXPECT_EQ(caught.message, SystemText(TYPE_E_ELEMENTNOTFOUND));
  EXPECT_EQ(caught.code, TYPE_E_ELEMENTNOTFOUND);
  EXPECT_TRUE(object->Calls().empty());
}

TEST_F(AutomationErrors, AnObjectWithoutAutomationIsEOleError) {
  auto plain = FakeUnknown::Create();
  VARIANT held;
  VariantInit(&held);
  held.vt = VT_UNKNOWN;
  held.punkVal = plain.get();
  const Caught caught = CatchError([&] { GetProperty(held, OLESTR("Rules")); });
  EXPECT_EQ(caught.className, "EOleError");
  EXPECT_EQ(caught.message, "Variant does not reference an automation object");
  EXPECT_FALSE(caught.code.has_value());
  EXPECT_EQ(plain->RefCount(), 1u);
}

TEST_F(AutomationErrors, AValueWithoutAnObjectIsAnInvalidVariantOperation) {
  VARIANT nullUnknown;
  VariantInit(&nullUnknown);
  nullUnknown.vt = VT_UNKNOWN;
  nullUnknown.punkVal = nullptr;
  const std::vector<VARIANT> values = {Variant().get(), Variant::Dispatch(nullptr).get(), nullUnknown,
                                       Variant::Int32(1).get()};
  for (const VARIANT& value : values) {
    for (const Caught& caught : {CatchError([&] { GetProperty(value, OLESTR("Rules")); }),
                                 CatchError([&] { SetProperty(value, OLESTR("Name"), Variant::Int32(1).get()); }),
                                 CatchError([&] { CallMethod(value, OLESTR("Add")); })}) {
      EXPECT_EQ(caught.className, "EVariantInvalidOpError") << value.vt;
      EXPECT_EQ(caught.message, "Invalid variant operation");
    }
  }
}

TEST_F(AutomationErrors, FailedCallsLeaveTheObjectWithTheReferencesItHadBefore) {
  auto rules = FakeDispatch::Create();
  auto rule = FakeDispatch::Create();
  rules->FailWith(OLESTR("Add"), FakeException{E_ACCESSDENIED, OLESTR("Access is denied.")});
  const Variant object = Variant::Dispatch(rules.get());
  const Variant argument = Variant::Dispatch(rule.get());
  EXPECT_EQ(CatchError([&] { CallMethod(object.get(), OLESTR("Add"), {argument.get()}); }).className,
            "EOleException");
  EXPECT_EQ(CatchError([&] { CallMethod(object.get(), OLESTR("Nothing")); }).className, "EOleError");
  EXPECT_EQ(rules->RefCount(), 2u);
  EXPECT_EQ(rule->RefCount(), 2u);
}

TEST_F(AutomationErrors, TextOfANullValueIsATypeMismatch) {
  VARIANT null;
  VariantInit(&null);
  null.vt = VT_NULL;
  const Caught caught = CatchError([&] { VariantToText(null); });
  EXPECT_EQ(caught.className, "EOleSysError");
  EXPECT_EQ(caught.message, SystemText(DISP_E_TYPEMISMATCH));
  EXPECT_EQ(caught.code, DISP_E_TYPEMISMATCH);
}

}  // namespace
