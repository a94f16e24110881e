#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <ostream>
#include <string>

#include "ComTestSupport.h"
#include "CountingObject.h"

namespace {

// A source value: the text for VT_BSTR, else the number in the type `vt`.
struct Source {
  VARTYPE vt;
  std::int64_t number = 0;
  std::u16string_view text = {};
};

constexpr Source Text(std::u16string_view t) { return {VT_BSTR, 0, t}; }

void Fill(VARIANT& v, const Source& s) {
  VariantInit(&v);
  v.vt = s.vt;
  switch (s.vt) {
    case VT_BSTR: SetText(v, s.text); break;
    case VT_I2: v.iVal = static_cast<SHORT>(s.number); break;
    case VT_BOOL: v.boolVal = static_cast<VARIANT_BOOL>(s.number); break;
    case VT_UI4: v.ulVal = static_cast<ULONG>(s.number); break;
    case VT_ERROR: v.scode = static_cast<SCODE>(s.number); break;
    default: v.lVal = static_cast<LONG>(s.number); break;
  }
}

std::int64_t NumberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_BOOL: return v.boolVal;
    case VT_UI4: return v.ulVal;
    default: return v.lVal;
  }
}

struct Coercion {
  const char* name;
  Source source;
  VARTYPE target;
  USHORT flags;
  HRESULT status;
  std::int64_t number;              // expected when the target is not text
  std::u16string_view text = u"";  // expected when it is
};

std::ostream& operator<<(std::ostream& out, const Coercion& c) { return out << c.name; }

class VariantChangeTypeTable : public BstrLeakCheck, public ::testing::WithParamInterface<Coercion> {};

TEST_P(VariantChangeTypeTable, ConvertsLikeAutomation) {
  const Coercion& c = GetParam();
  ScopedVariant source, result;
  Fill(source.v, c.source);
  const HRESULT status = VariantChangeType(&result.v, &source.v, c.flags, c.target);
  ASSERT_EQ(status, c.status);
  if (FAILED(status)) {
    EXPECT_EQ(result.v.vt, VT_EMPTY) << "a failed conversion leaves the destination alone";
    return;
  }
  ASSERT_EQ(result.v.vt, c.target);
  if (c.target == VT_BSTR) {
    ASSERT_NE(result.v.bstrVal, nullptr);
    EXPECT_EQ(TextOf(result.v.bstrVal), c.text);
  } else {
    EXPECT_EQ(NumberOf(result.v), c.number);
  }
}

const Coercion kCoercions[] = {
    // to text
    {"I4ToText", {VT_I4, 4000}, VT_BSTR, 0, S_OK, 0, u"4000"},
    {"NegativeI4ToText", {VT_I4, -2147483648LL}, VT_BSTR, 0, S_OK, 0, u"-2147483648"},
    {"I2ToText", {VT_I2, -32768}, VT_BSTR, 0, S_OK, 0, u"-32768"},
    {"UI4ToText", {VT_UI4, 4294967295LL}, VT_BSTR, 0, S_OK, 0, u"4294967295"},
    {"IntToText", {VT_INT, 0}, VT_BSTR, 0, S_OK, 0, u"0"},
    {"TrueToTextPlain", {VT_BOOL, -1}, VT_BSTR, 0, S_OK, 0, u"-1"},
    {"FalseToTextPlain", {VT_BOOL, 0}, VT_BSTR, 0, S_OK, 0, u"0"},
    {"TrueToTextAlpha", {VT_BOOL, -1}, VT_BSTR, VARIANT_ALPHABOOL, S_OK, 0, u"True"},
    {"FalseToTextAlpha", {VT_BOOL, 0}, VT_BSTR, VARIANT_ALPHABOOL, S_OK, 0, u"False"},
    {"EmptyToText", {VT_EMPTY}, VT_BSTR, 0, S_OK, 0, u""},
    {"NullToText", {VT_NULL}, VT_BSTR, 0, DISP_E_TYPEMISMATCH, 0},
    {"ErrorToText", {VT_ERROR, E_FAIL}, VT_BSTR, 0, DISP_E_TYPEMISMATCH, 0},
    {"TextToText", Text(u"same"), VT_BSTR, 0, S_OK, 0, u"same"},
    // text to 32-bit integer
    {"TextToI4", Text(u"4000"), VT_I4, 0, S_OK, 4000},
    {"BlanksAndSign", Text(u" \t-12 "), VT_I4, 0, S_OK, -12},
    {"PlusSign", Text(u"+5"), VT_I4, 0, S_OK, 5},
    {"HalfRoundsToEvenDown", Text(u"2.5"), VT_I4, 0, S_OK, 2},
    {"HalfRoundsToEvenUp", Text(u"3.5"), VT_I4, 0, S_OK, 4},
    {"AboveHalfRoundsUp", Text(u"2.51"), VT_I4, 0, S_OK, 3},
    {"NegativeFraction", Text(u"-7.6"), VT_I4, 0, S_OK, -8},
    {"SmallestI4", Text(u"-2147483648"), VT_I4, 0, S_OK, -2147483648LL},
    {"LargestI4", Text(u"2147483647"), VT_I4, 0, S_OK, 2147483647},
    {"JustAboveI4", Text(u"2147483648"), VT_I4, 0, DISP_E_OVERFLOW, 0},
    {"RoundsOutOfI4", Text(u"2147483647.5"), VT_I4, 0, DISP_E_OVERFLOW, 0},
    {"FarBeyondAnyInteger", Text(u"123456789012345678901234567890"), VT_I4, 0, DISP_E_OVERFLOW, 0},
    {"Word", Text(u"abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, 0},
    {"EmptyText", Text(u""), VT_I4, 0, DISP_E_TYPEMISMATCH, 0},
    {"OnlyBlanks", Text(u"  "), VT_I4, 0, DISP_E_TYPEMISMATCH, 0},
    {"TrailingJunk", Text(u"12x"), VT_I4, 0, DISP_E_TYPEMISMATCH, 0},
    {"InnerBlank", Text(u"1 2"), VT_I4, 0, DISP_E_TYPEMISMATCH, 0},
    {"LoneSign", Text(u"-"), VT_I4, 0, DISP_E_TYPEMISMATCH, 0},
    {"EmbeddedNul", Text(std::u16string_view(u"4\0", 2)), VT_I4, 0, DISP_E_TYPEMISMATCH, 0},
    {"TrueWordIsNoNumber", Text(u"True"), VT_I4, 0, DISP_E_TYPEMISMATCH, 0},
    // other sources and targets of integers
    {"I2ToI4", {VT_I2, -7}, VT_I4, 0, S_OK, -7},
    {"TrueToI4", {VT_BOOL, -1}, VT_I4, 0, S_OK, -1},
    {"FalseToI4", {VT_BOOL, 0}, VT_I4, 0, S_OK, 0},
    {"UI4ToI4", {VT_UI4, 5}, VT_I4, 0, S_OK, 5},
    {"LargeUI4ToI4", {VT_UI4, 4294967295LL}, VT_I4, 0, DISP_E_OVERFLOW, 0},
    {"IntToI4", {VT_INT, -3}, VT_I4, 0, S_OK, -3},
    {"EmptyToI4", {VT_EMPTY}, VT_I4, 0, S_OK, 0},
    {"NullToI4", {VT_NULL}, VT_I4, 0, DISP_E_TYPEMISMATCH, 0},
    {"ErrorToI4", {VT_ERROR, E_FAIL}, VT_I4, 0, DISP_E_TYPEMISMATCH, 0},
    {"I4ToError", {VT_I4, 1}, VT_ERROR, 0, DISP_E_TYPEMISMATCH, 0},
    {"I4ToI2", {VT_I4, 32767}, VT_I2, 0, S_OK, 32767},
    {"I4BeyondI2", {VT_I4, 70000}, VT_I2, 0, DISP_E_OVERFLOW, 0},
    {"TextBeyondI2", Text(u"40000"), VT_I2, 0, DISP_E_OVERFLOW, 0},
    {"NegativeToUI4", Text(u"-1"), VT_UI4, 0, DISP_E_OVERFLOW, 0},
    {"TextToUI4", Text(u"4294967295"), VT_UI4, 0, S_OK, 4294967295LL},
    {"I4ToInt", {VT_I4, 12}, VT_INT, 0, S_OK, 12},
    // to automation booleans: true is all bits set
    {"TrueWord", Text(u"true"), VT_BOOL, 0, S_OK, VARIANT_TRUE},
    {"FalseWordAnyCase", Text(u" FALSE "), VT_BOOL, 0, S_OK, VARIANT_FALSE},
    {"ZeroText", Text(u"0"), VT_BOOL, 0, S_OK, VARIANT_FALSE},
    {"SmallFractionIsTrue", Text(u"0.4"), VT_BOOL, 0, S_OK, VARIANT_TRUE},
    {"NegativeTextIsTrue", Text(u"-3"), VT_BOOL, 0, S_OK, VARIANT_TRUE},
    {"HugeTextIsTrue", Text(u"99999999999999999999999"), VT_BOOL, 0, S_OK, VARIANT_TRUE},
    {"OtherWord", Text(u"yes"), VT_BOOL, 0, DISP_E_TYPEMISMATCH, 0},
    {"TwoIsTrue", {VT_I4, 2}, VT_BOOL, 0, S_OK, VARIANT_TRUE},
    {"ZeroIsFalse", {VT_I4, 0}, VT_BOOL, 0, S_OK, VARIANT_FALSE},
    {"EmptyIsFalse", {VT_EMPTY}, VT_BOOL, 0, S_OK, VARIANT_FALSE},
    {"NullToBool", {VT_NULL}, VT_BOOL, 0, DISP_E_TYPEMISMATCH, 0},
    // to empty and null
    {"AnythingToEmpty", {VT_I4, 5}, VT_EMPTY, 0, S_OK, 0},
    {"NullToEmpty", {VT_NULL}, VT_EMPTY, 0, S_OK, 0},
    {"NullToNull", {VT_NULL}, VT_NULL, 0, S_OK, 0},
    {"I4ToNull", {VT_I4, 5}, VT_NULL, 0, DISP_E_TYPEMISMATCH, 0},
};

INSTANTIATE_TEST_SUITE_P(Coercions, VariantChangeTypeTable, ::testing::ValuesIn(kCoercions),
                         [](const auto& info) { return std::string(info.param.name); });

class ChangeType : public BstrLeakCheck {};

TEST_F(ChangeType, ReadsThroughReferencesAndLeavesTheTargetAlone) {
  BSTR text = SysAllocString(u"4000");
  VARIANT textRef;
  textRef.vt = VT_BSTR | VT_BYREF;
  textRef.pbstrVal = &text;
  ScopedVariant number;
  ASSERT_EQ(VariantChangeType(&number.v, &textRef, 0, VT_I4), S_OK);
  EXPECT_EQ(number.v.lVal, 4000);
  EXPECT_EQ(TextOf(text), u"4000");
  SysFreeString(text);

  LONG value = -15;
  VARIANT inner;
  inner.vt = VT_I4 | VT_BYREF;
  inner.plVal = &value;
  VARIANT outer;
  outer.vt = VT_VARIANT | VT_BYREF;
  outer.pvarVal = &inner;
  ScopedVariant converted;
  ASSERT_EQ(VariantChangeType(&converted.v, &outer, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextOf(converted.v.bstrVal), u"-15");
}

TEST_F(ChangeType, ConvertsInPlaceWithoutLeaking) {
  ScopedVariant v;
  SetText(v.v, u"123");
  ASSERT_EQ(VariantChangeType(&v.v, &v.v, 0, VT_I4), S_OK);
  EXPECT_EQ(v.v.vt, VT_I4);
  EXPECT_EQ(v.v.lVal, 123);
  ASSERT_EQ(VariantChangeType(&v.v, &v.v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextOf(v.v.bstrVal), u"123");
}

TEST_F(ChangeType, InPlaceFromAReferenceToItsOwnDestination) {
  ScopedVariant target;
  SetText(target.v, u"77");
  VARIANT reference;
  reference.vt = VT_VARIANT | VT_BYREF;
  reference.pvarVal = &target.v;
  ASSERT_EQ(VariantChangeType(&target.v, &reference, 0, VT_I4), S_OK);
  EXPECT_EQ(target.v.lVal, 77);
}

TEST_F(ChangeType, FailureKeepsTheDestinationAndItsValue) {
  ScopedVariant source, destination;
  source.v.vt = VT_NULL;
  SetText(destination.v, u"before");
  EXPECT_EQ(VariantChangeType(&destination.v, &source.v, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(TextOf(destination.v.bstrVal), u"before");
}

TEST_F(ChangeType, SuccessFreesWhatTheDestinationHeld) {
  ScopedVariant source, destination;
  source.v.vt = VT_I4;
  source.v.lVal = 9;
  SetText(destination.v, u"old");
  ASSERT_EQ(VariantChangeType(&destination.v, &source.v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextOf(destination.v.bstrVal), u"9");
}

TEST_F(ChangeType, RefusesTypesItCannotProduce) {
  ScopedVariant source, result;
  source.v.vt = VT_I4;
  for (VARTYPE target : {VARTYPE(VT_I4 | VT_BYREF), VARTYPE(VT_VARIANT), VARTYPE(VT_ARRAY | VT_I4), VARTYPE(0x7F)})
    EXPECT_EQ(VariantChangeType(&result.v, &source.v, 0, target), DISP_E_BADVARTYPE) << "vt " << target;
  VARIANT bad;
  bad.vt = 0x7F;
  EXPECT_EQ(VariantChangeType(&result.v, &bad, 0, VT_BSTR), DISP_E_BADVARTYPE);
}

TEST_F(ChangeType, ObjectConvertsThroughItsDefaultMember) {
  CountingObject object;
  ScopedVariant defaultValue;
  defaultValue.v.vt = VT_I4;
  defaultValue.v.lVal = 4000;
  object.SetDefaultValue(defaultValue.v);
  ScopedVariant source, result;
  source.v.vt = VT_DISPATCH;
  source.v.pdispVal = &object;
  object.AddRef();

  ASSERT_EQ(VariantChangeType(&result.v, &source.v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextOf(result.v.bstrVal), u"4000");
  EXPECT_EQ(object.DefaultReads(), 1);
  EXPECT_EQ(object.References(), 2);  // the source's; the read took and gave back its own
}

TEST_F(ChangeType, TextDefaultValueIsFreedAfterConversion) {
  CountingObject object;
  {
    ScopedVariant defaultValue;
    SetText(defaultValue.v, u"31");
    object.SetDefaultValue(defaultValue.v);
  }
  const long before = LiveBstrCount();
  ScopedVariant source, result;
  source.v.vt = VT_DISPATCH;
  source.v.pdispVal = &object;
  object.AddRef();
  ASSERT_EQ(VariantChangeType(&result.v, &source.v, 0, VT_I4), S_OK);
  EXPECT_EQ(result.v.lVal, 31);
  EXPECT_EQ(LiveBstrCount(), before);
}

TEST_F(ChangeType, ObjectWithoutValueOrNotAllowedToUseItFails) {
  CountingObject withoutDefault;
  CountingObject withDefault;
  ScopedVariant value;
  value.v.vt = VT_I4;
  withDefault.SetDefaultValue(value.v);
  CountingUnknown plain;

  struct Case {
    VARTYPE vt;
    IDispatch* dispatch;
    IUnknown* unknown;
    USHORT flags;
    HRESULT status;
  } cases[] = {
      {VT_DISPATCH, &withoutDefault, nullptr, 0, DISP_E_MEMBERNOTFOUND},
      {VT_DISPATCH, &withDefault, nullptr, VARIANT_NOVALUEPROP, DISP_E_TYPEMISMATCH},
      {VT_DISPATCH, nullptr, nullptr, 0, DISP_E_TYPEMISMATCH},
      {VT_UNKNOWN, nullptr, &plain, 0, DISP_E_TYPEMISMATCH},
  };
  for (const Case& c : cases) {
    VARIANT source;  // not owned: the objects stay the test's
    source.vt = c.vt;
    if (c.vt == VT_DISPATCH)
      source.pdispVal = c.dispatch;
    else
      source.punkVal = c.unknown;
    ScopedVariant result;
    EXPECT_EQ(VariantChangeType(&result.v, &source, c.flags, VT_BSTR), c.status);
    EXPECT_EQ(result.v.vt, VT_EMPTY);
  }
  EXPECT_EQ(withDefault.DefaultReads(), 0);
  EXPECT_EQ(withoutDefault.References(), 1);
  EXPECT_EQ(plain.References(), 1);
}

TEST_F(ChangeType, ObjectWhoseDefaultIsAnObjectDoesNotConvert) {
  CountingObject inner, outer;
  ScopedVariant innerValue;
  innerValue.v.vt = VT_DISPATCH;
  innerValue.v.pdispVal = &inner;
  inner.AddRef();
  outer.SetDefaultValue(innerValue.v);
  VARIANT source;
  source.vt = VT_DISPATCH;
  source.pdispVal = &outer;
  ScopedVariant result;
  EXPECT_EQ(VariantChangeType(&result.v, &source, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(inner.References(), 3);  // the test's, innerValue's and outer's stored default
}

TEST_F(ChangeType, ObjectTypesConvertByReference) {
  CountingObject object;
  VARIANT source;
  source.vt = VT_DISPATCH;
  source.pdispVal = &object;
  {
    ScopedVariant asDispatch, asUnknown, backToDispatch;
    ASSERT_EQ(VariantChangeType(&asDispatch.v, &source, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(asDispatch.v.pdispVal, &object);
    ASSERT_EQ(VariantChangeType(&asUnknown.v, &source, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(asUnknown.v.punkVal, static_cast<IUnknown*>(&object));
    ASSERT_EQ(VariantChangeType(&backToDispatch.v, &asUnknown.v, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(backToDispatch.v.pdispVal, &object);
    EXPECT_EQ(object.References(), 4);
  }
  EXPECT_EQ(object.References(), 1);

  ScopedVariant number, result;
  number.v.vt = VT_I4;
  EXPECT_EQ(VariantChangeType(&result.v, &number.v, 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);
}

}  // namespace
