/*
 * Checks VariantChangeType in two ways: a table of plain conversions run by one parameterised
 * test, and separate tests for references, conversion in place, failures and objects. For a table
 * row, Fill builds the source variant, the conversion runs into an empty result, and the status,
 * type and value are compared. Both fixtures build on BstrLeakCheck, so a string that is not freed
 * exactly once fails the test even when the converted value is right.
 */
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

// Sets the type and then only the member that belongs to it. For VT_BSTR this allocates a string,
// which the caller's variant owns and must clear.
void Fill(VARIANT& v, const Source& s) {
  VariantInit(&v);
  v.vt = s.vt;
  switch (s.vt) {
    case VT_BSTR: SetText(v, s.text); break;
    case VT_I2: v.iVal = static_cast<SHORT>(s.number); break;
    case VT_BOOL: v.boolVal = static_cast<VARIANT_BOOL>(s.number); break;
    // Serves VT_I4, and also VT_EMPTY and VT_NULL, for which the type alone says everything.
    default: v.lVal = static_cast<LONG>(s.number); break;
  }
}

// Reads the member matching the type, so a 16-bit result is widened with its sign: a VARIANT_TRUE
// comes out as -1.
std::int64_t NumberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_BOOL: return v.boolVal;
    // An empty or null result is read through lVal as well, so rows such as AnythingToEmpty expect
    // 0 there.
    default: return v.lVal;
  }
}

struct Coercion {
  const char* name;
  Source source;
  VARTYPE target;
  USHORT flags;
  // With a failure status the test returns before number or text is looked at.
  HRESULT status;
  std::int64_t number;              // expected when the target is not text
  std::u16string_view text = u"";  // expected when it is
};

// GoogleTest prints a parameter with this operator when a row fails; without it the output would
// be the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Coercion& c) { return out << c.name; }

class VariantChangeTypeTable : public BstrLeakCheck, public ::testing::WithParamInterface<Coercion> {};

TEST_P(VariantChangeTypeTable, ConvertsLikeAutomation) {
  const Coercion& c = GetParam();
  ScopedVariant source, result;
  Fill(source.v, c.source);
  const HRESULT status = VariantChangeType(&result.v, &source.v, c.flags, c.target);
  ASSERT_EQ(status, c.status);
  if (FAILED(status)) {
    // ScopedVariant starts the result as VT_EMPTY, so any other type here means the failed call
    // wrote to it.
    EXPECT_EQ(result.v.vt, VT_EMPTY) << "a failed conversion leaves the destination alone";
    return;
  }
  ASSERT_EQ(result.v.vt, c.target);
  if (c.target == VT_BSTR) {
    // TextOf turns a null BSTR into empty text, so without this check EmptyToText would also pass
    // with no string allocated.
    ASSERT_NE(result.v.bstrVal, nullptr);
    EXPECT_EQ(TextOf(result.v.bstrVal), c.text);
  } else {
    EXPECT_EQ(NumberOf(result.v), c.number);
  }
}

// The range rows guard against wrapping: cut to 16 bits, 70000 would become 4464 and -32769 would
// become 32767, so both must report an overflow instead.
const Coercion CoercionCases[] = {
    // to text
    {"I4ToText", {VT_I4, 4000}, VT_BSTR, 0, S_OK, 0, u"4000"},
    {"NegativeI4ToText", {VT_I4, -2147483648LL}, VT_BSTR, 0, S_OK, 0, u"-2147483648"},
    {"I2ToText", {VT_I2, -32768}, VT_BSTR, 0, S_OK, 0, u"-32768"},
    {"TrueToText", {VT_BOOL, -1}, VT_BSTR, 0, S_OK, 0, u"-1"},
    {"FalseToText", {VT_BOOL, 0}, VT_BSTR, 0, S_OK, 0, u"0"},
    {"EmptyToText", {VT_EMPTY}, VT_BSTR, 0, S_OK, 0, u""},
    {"NullToText", {VT_NULL}, VT_BSTR, 0, DISP_E_TYPEMISMATCH, 0},
    {"TextToText", Text(u"same"), VT_BSTR, 0, S_OK, 0, u"same"},
    // text converts to nothing else
    {"TextToI4", Text(u"4000"), VT_I4, 0, DISP_E_TYPEMISMATCH, 0},
    {"TextToBool", Text(u"True"), VT_BOOL, 0, DISP_E_TYPEMISMATCH, 0},
    // integers
    {"I2ToI4", {VT_I2, -7}, VT_I4, 0, S_OK, -7},
    {"TrueToI4", {VT_BOOL, -1}, VT_I4, 0, S_OK, -1},
    {"FalseToI4", {VT_BOOL, 0}, VT_I4, 0, S_OK, 0},
    {"EmptyToI4", {VT_EMPTY}, VT_I4, 0, S_OK, 0},
    {"NullToI4", {VT_NULL}, VT_I4, 0, DISP_E_TYPEMISMATCH, 0},
    {"I4ToI2", {VT_I4, 32767}, VT_I2, 0, S_OK, 32767},
    {"I4BeyondI2", {VT_I4, 70000}, VT_I2, 0, DISP_E_OVERFLOW, 0},
    {"I4BelowI2", {VT_I4, -32769}, VT_I2, 0, DISP_E_OVERFLOW, 0},
    // to automation booleans: true is all bits set
    {"TwoIsTrue", {VT_I4, 2}, VT_BOOL, 0, S_OK, VARIANT_TRUE},
    {"NegativeIsTrue", {VT_I2, -3}, VT_BOOL, 0, S_OK, VARIANT_TRUE},
    {"ZeroIsFalse", {VT_I4, 0}, VT_BOOL, 0, S_OK, VARIANT_FALSE},
    {"EmptyIsFalse", {VT_EMPTY}, VT_BOOL, 0, S_OK, VARIANT_FALSE},
    {"NullToBool", {VT_NULL}, VT_BOOL, 0, DISP_E_TYPEMISMATCH, 0},
    // to empty and null
    {"AnythingToEmpty", {VT_I4, 5}, VT_EMPTY, 0, S_OK, 0},
    {"NullToEmpty", {VT_NULL}, VT_EMPTY, 0, S_OK, 0},
    {"NullToNull", {VT_NULL}, VT_NULL, 0, S_OK, 0},
    {"I4ToNull", {VT_I4, 5}, VT_NULL, 0, DISP_E_TYPEMISMATCH, 0},
};

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Coercions, VariantChangeTypeTable, ::testing::ValuesIn(CoercionCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ChangeType : public BstrLeakCheck {};

TEST_F(ChangeType, ReadsThroughReferencesAndLeavesTheTargetAlone) {
  BSTR text = NewBstr(u"4000");
  // A plain VARIANT, since a reference owns nothing; the string it points to is freed by hand
  // below.
  VARIANT textRef;
  textRef.vt = VT_BSTR | VT_BYREF;
  textRef.pbstrVal = &text;
  ScopedVariant copy;
  ASSERT_EQ(VariantChangeType(&copy.v, &textRef, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextOf(copy.v.bstrVal), u"4000");
  EXPECT_NE(copy.v.bstrVal, text) << "the text is copied, not shared";
  EXPECT_EQ(TextOf(text), u"4000");
  SysFreeString(text);

  LONG value = -15;
  VARIANT inner;
  inner.vt = VT_I4 | VT_BYREF;
  inner.plVal = &value;
  // Two steps lead to the number, from outer to inner and from inner to value, and -15 must arrive
  // through both.
  VARIANT outer;
  outer.vt = VT_VARIANT | VT_BYREF;
  outer.pvarVal = &inner;
  ScopedVariant converted;
  ASSERT_EQ(VariantChangeType(&converted.v, &outer, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextOf(converted.v.bstrVal), u"-15");
}

TEST_F(ChangeType, ConvertsInPlaceWithoutLeaking) {
  ScopedVariant v;
  v.v.vt = VT_I4;
  v.v.lVal = 123;
  ASSERT_EQ(VariantChangeType(&v.v, &v.v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextOf(v.v.bstrVal), u"123");
  // Source and destination now share one string, so it has to be copied before the old one is
  // freed. Freeing first would read released memory, and not freeing would trip the leak check.
  ASSERT_EQ(VariantChangeType(&v.v, &v.v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextOf(v.v.bstrVal), u"123");
}

TEST_F(ChangeType, InPlaceFromAReferenceToItsOwnDestination) {
  ScopedVariant target;
  SetText(target.v, u"77");
  VARIANT reference;
  reference.vt = VT_VARIANT | VT_BYREF;
  // The source is a different VARIANT from the destination but leads back to it, so comparing the
  // two addresses would not reveal the overlap. The new value must be complete before the
  // destination is cleared.
  reference.pvarVal = &target.v;
  ASSERT_EQ(VariantChangeType(&target.v, &reference, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextOf(target.v.bstrVal), u"77");
}

TEST_F(ChangeType, FailureKeepsTheDestinationAndItsValue) {
  ScopedVariant source, destination;
  source.v.vt = VT_NULL;
  SetText(destination.v, u"before");
  EXPECT_EQ(VariantChangeType(&destination.v, &source.v, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  // The destination may be cleared only once the conversion has succeeded; here the old text stays
  // and ScopedVariant frees it.
  EXPECT_EQ(TextOf(destination.v.bstrVal), u"before");
}

TEST_F(ChangeType, SuccessFreesWhatTheDestinationHeld) {
  ScopedVariant source, destination;
  source.v.vt = VT_I4;
  source.v.lVal = 9;
  SetText(destination.v, u"old");
  ASSERT_EQ(VariantChangeType(&destination.v, &source.v, 0, VT_BSTR), S_OK);
  // The value alone does not show whether "old" was freed; the count compared in TearDown does.
  EXPECT_EQ(TextOf(destination.v.bstrVal), u"9");
}

TEST_F(ChangeType, RefusesTypesItCannotProduce) {
  ScopedVariant source, result;
  source.v.vt = VT_I4;
  // None of these can be a result: a reference would need storage to point to, VT_VARIANT exists
  // only by reference, and arrays are not supported.
  for (VARTYPE target : {VARTYPE(VT_I4 | VT_BYREF), VARTYPE(VT_VARIANT), VARTYPE(VT_ARRAY | VT_I4), VARTYPE(0x7F)})
    EXPECT_EQ(VariantChangeType(&result.v, &source.v, 0, target), DISP_E_BADVARTYPE) << "vt " << target;
  // Kept as a plain VARIANT so that its invalid type is never handed to VariantClear.
  VARIANT bad;
  bad.vt = 0x7F;
  EXPECT_EQ(VariantChangeType(&result.v, &bad, 0, VT_BSTR), DISP_E_BADVARTYPE);
}

TEST_F(ChangeType, ObjectIsNoPlainValue) {
  CountingObject object;
  CountingUnknown plain;
  for (VARTYPE target : {VARTYPE(VT_BSTR), VARTYPE(VT_I4), VARTYPE(VT_BOOL)}) {
    VARIANT dispatch;  // not owned: the objects stay the test's
    dispatch.vt = VT_DISPATCH;
    dispatch.pdispVal = &object;
    VARIANT unknown;
    unknown.vt = VT_UNKNOWN;
    unknown.punkVal = &plain;
    for (const VARIANT* source : {&dispatch, &unknown}) {
      ScopedVariant result;
      EXPECT_EQ(VariantChangeType(&result.v, source, 0, target), DISP_E_TYPEMISMATCH) << "vt " << target;
      EXPECT_EQ(result.v.vt, VT_EMPTY);
    }
  }
  // Reading a value from the object would go through Invoke, which counts a call even though it
  // refuses it.
  EXPECT_EQ(object.Invokes(), 0) << "no member of the object is read";
  EXPECT_EQ(object.References(), 1);
  EXPECT_EQ(plain.References(), 1);
}

TEST_F(ChangeType, ObjectTypesConvertByReference) {
  CountingObject object;
  // Borrows the pointer without adding a reference, so it must not be cleared.
  VARIANT source;
  source.vt = VT_DISPATCH;
  source.pdispVal = &object;
  {
    ScopedVariant asDispatch, asUnknown, backToDispatch;
    ASSERT_EQ(VariantChangeType(&asDispatch.v, &source, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(asDispatch.v.pdispVal, &object);
    ASSERT_EQ(VariantChangeType(&asUnknown.v, &source, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(asUnknown.v.punkVal, static_cast<IUnknown*>(&object));
    // An IUnknown pointer does not say what else the object offers, so this direction depends on
    // QueryInterface granting IDispatch.
    ASSERT_EQ(VariantChangeType(&backToDispatch.v, &asUnknown.v, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(backToDispatch.v.pdispVal, &object);
    // One reference is the test's own and each of the three results holds another; clearing them
    // at the end of the block brings the count back to 1.
    EXPECT_EQ(object.References(), 4);
  }
  EXPECT_EQ(object.References(), 1);

  ScopedVariant number, result;
  number.v.vt = VT_I4;
  // A number holds no object to hand out, so the target type is valid but the conversion is a
  // mismatch.
  EXPECT_EQ(VariantChangeType(&result.v, &number.v, 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);
}

}  // namespace
