#include <gtest/gtest.h>

#include <string>

#include "ComTestSupport.h"
#include "CountingObject.h"

namespace {

class VariantLifetime : public BstrLeakCheck {};

TEST_F(VariantLifetime, InitMakesEmpty) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = 7;
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST_F(VariantLifetime, ClearFreesTextAndReleasesObjects) {
  CountingObject object;
  const long before = LiveBstrCount();
  VARIANT text, dispatch, unknown;
  SetText(text, u"Tallis2");
  dispatch.vt = VT_DISPATCH;
  dispatch.pdispVal = &object;
  object.AddRef();
  unknown.vt = VT_UNKNOWN;
  unknown.punkVal = &object;
  object.AddRef();

  EXPECT_EQ(VariantClear(&text), S_OK);
  EXPECT_EQ(VariantClear(&dispatch), S_OK);
  EXPECT_EQ(VariantClear(&unknown), S_OK);

  EXPECT_EQ(LiveBstrCount(), before);
  EXPECT_EQ(object.References(), 1);
  EXPECT_EQ(text.vt, VT_EMPTY);
  EXPECT_EQ(dispatch.vt, VT_EMPTY);
  EXPECT_EQ(unknown.vt, VT_EMPTY);
}

TEST_F(VariantLifetime, ClearLeavesWhatAReferencePointsTo) {
  CountingObject object;
  IDispatch* held = &object;
  BSTR text = NewBstr(u"kept");
  VARIANT textRef, objectRef;
  textRef.vt = VT_BSTR | VT_BYREF;
  textRef.pbstrVal = &text;
  objectRef.vt = VT_DISPATCH | VT_BYREF;
  objectRef.ppdispVal = &held;

  EXPECT_EQ(VariantClear(&textRef), S_OK);
  EXPECT_EQ(VariantClear(&objectRef), S_OK);

  EXPECT_EQ(TextOf(text), u"kept");
  EXPECT_EQ(object.References(), 1);
  EXPECT_EQ(textRef.vt, VT_EMPTY);
  SysFreeString(text);
}

TEST_F(VariantLifetime, ClearRefusesTypesItDoesNotKnow) {
  for (VARTYPE bad : {VARTYPE(VT_VARIANT), VARTYPE(VT_EMPTY | VT_BYREF), VARTYPE(VT_NULL | VT_BYREF),
                      VARTYPE(VT_ARRAY | VT_I4), VARTYPE(0x7F), VARTYPE(0xFFFF)}) {
    VARIANT v;
    v.vt = bad;
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE) << "vt " << bad;
    EXPECT_EQ(v.vt, bad) << "an unknown value must not be touched";
  }
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST_F(VariantLifetime, CopyDuplicatesTextWithItsNuls) {
  ScopedVariant source, copy;
  SetText(source.v, std::u16string(u"a\0b", 3));
  ASSERT_EQ(VariantCopy(&copy.v, &source.v), S_OK);
  EXPECT_EQ(copy.v.vt, VT_BSTR);
  EXPECT_NE(copy.v.bstrVal, source.v.bstrVal);
  EXPECT_EQ(TextOf(copy.v.bstrVal), std::u16string(u"a\0b", 3));
}

TEST_F(VariantLifetime, CopyOfNullTextStaysNull) {
  ScopedVariant source, copy;
  source.v.vt = VT_BSTR;
  source.v.bstrVal = nullptr;
  ASSERT_EQ(VariantCopy(&copy.v, &source.v), S_OK);
  EXPECT_EQ(copy.v.vt, VT_BSTR);
  EXPECT_EQ(copy.v.bstrVal, nullptr);
}

TEST_F(VariantLifetime, CopyAddsAReferenceToObjectsButNotToReferences) {
  CountingObject object;
  {
    ScopedVariant source, copy;
    source.v.vt = VT_DISPATCH;
    source.v.pdispVal = &object;
    object.AddRef();
    ASSERT_EQ(VariantCopy(&copy.v, &source.v), S_OK);
    EXPECT_EQ(copy.v.pdispVal, &object);
    EXPECT_EQ(object.References(), 3);
  }
  EXPECT_EQ(object.References(), 1);

  IDispatch* held = &object;
  ScopedVariant reference, copy;
  reference.v.vt = VT_DISPATCH | VT_BYREF;
  reference.v.ppdispVal = &held;
  ASSERT_EQ(VariantCopy(&copy.v, &reference.v), S_OK);
  EXPECT_EQ(copy.v.vt, VT_DISPATCH | VT_BYREF);
  EXPECT_EQ(copy.v.ppdispVal, &held);
  EXPECT_EQ(object.References(), 1);
}

TEST_F(VariantLifetime, CopyFreesWhatTheDestinationHeld) {
  ScopedVariant source, destination;
  SetText(source.v, u"new");
  SetText(destination.v, u"old");
  const long before = LiveBstrCount();
  ASSERT_EQ(VariantCopy(&destination.v, &source.v), S_OK);
  EXPECT_EQ(LiveBstrCount(), before);  // one freed, one made
  EXPECT_EQ(TextOf(destination.v.bstrVal), u"new");
}

TEST_F(VariantLifetime, CopyOntoItselfChangesNothing) {
  ScopedVariant v;
  SetText(v.v, u"same");
  const BSTR original = v.v.bstrVal;
  EXPECT_EQ(VariantCopy(&v.v, &v.v), S_OK);
  EXPECT_EQ(v.v.bstrVal, original);
}

TEST_F(VariantLifetime, CopyOfABadTypeLeavesTheDestination) {
  ScopedVariant destination;
  SetText(destination.v, u"kept");
  VARIANT bad;
  bad.vt = 0x7F;
  EXPECT_EQ(VariantCopy(&destination.v, &bad), DISP_E_BADVARTYPE);
  EXPECT_EQ(TextOf(destination.v.bstrVal), u"kept");
}

TEST_F(VariantLifetime, CopyIndReadsEveryKindOfReference) {
  SHORT i2 = -5;
  LONG i4 = 4000;
  VARIANT_BOOL flag = VARIANT_TRUE;
  struct Case {
    VARTYPE vt;
    void* target;
    LONG expected;  // read through the union member of that type
  } cases[] = {{VT_I2, &i2, -5}, {VT_I4, &i4, 4000}, {VT_BOOL, &flag, -1}};
  for (const Case& c : cases) {
    VARIANT reference;
    reference.vt = static_cast<VARTYPE>(c.vt | VT_BYREF);
    reference.byref = c.target;
    ScopedVariant copy;
    ASSERT_EQ(VariantCopyInd(&copy.v, &reference), S_OK) << "vt " << c.vt;
    EXPECT_EQ(copy.v.vt, c.vt);
    const LONG got = c.vt == VT_I2 ? copy.v.iVal : c.vt == VT_BOOL ? copy.v.boolVal : copy.v.lVal;
    EXPECT_EQ(got, c.expected) << "vt " << c.vt;
  }
}

TEST_F(VariantLifetime, CopyIndCopiesTextAndAddsObjectReferences) {
  CountingObject object;
  IDispatch* held = &object;
  BSTR text = NewBstr(u"Quint2");
  VARIANT textRef, objectRef;
  textRef.vt = VT_BSTR | VT_BYREF;
  textRef.pbstrVal = &text;
  objectRef.vt = VT_DISPATCH | VT_BYREF;
  objectRef.ppdispVal = &held;
  {
    ScopedVariant textCopy, objectCopy;
    ASSERT_EQ(VariantCopyInd(&textCopy.v, &textRef), S_OK);
    ASSERT_EQ(VariantCopyInd(&objectCopy.v, &objectRef), S_OK);
    EXPECT_EQ(textCopy.v.vt, VT_BSTR);
    EXPECT_NE(textCopy.v.bstrVal, text);
    EXPECT_EQ(TextOf(textCopy.v.bstrVal), u"Quint2");
    EXPECT_EQ(objectCopy.v.vt, VT_DISPATCH);
    EXPECT_EQ(object.References(), 2);
  }
  EXPECT_EQ(object.References(), 1);
  SysFreeString(text);
}

TEST_F(VariantLifetime, CopyIndFollowsAVariantReferenceAndTheReferenceInIt) {
  LONG number = 17;
  VARIANT inner;
  inner.vt = VT_I4 | VT_BYREF;
  inner.plVal = &number;
  VARIANT outer;
  outer.vt = VT_VARIANT | VT_BYREF;
  outer.pvarVal = &inner;
  ScopedVariant copy;
  ASSERT_EQ(VariantCopyInd(&copy.v, &outer), S_OK);
  EXPECT_EQ(copy.v.vt, VT_I4);
  EXPECT_EQ(copy.v.lVal, 17);
}

TEST_F(VariantLifetime, CopyIndRefusesAVariantReferenceToAVariantReference) {
  ScopedVariant value;
  value.v.vt = VT_I4;
  VARIANT middle;
  middle.vt = VT_VARIANT | VT_BYREF;
  middle.pvarVal = &value.v;
  VARIANT outer;
  outer.vt = VT_VARIANT | VT_BYREF;
  outer.pvarVal = &middle;
  ScopedVariant copy;
  EXPECT_EQ(VariantCopyInd(&copy.v, &outer), E_INVALIDARG);
  EXPECT_EQ(copy.v.vt, VT_EMPTY);
}

TEST_F(VariantLifetime, CopyIndInPlaceTurnsAReferenceIntoAValue) {
  BSTR text = NewBstr(u"place");
  ScopedVariant v;
  v.v.vt = VT_BSTR | VT_BYREF;
  v.v.pbstrVal = &text;
  ASSERT_EQ(VariantCopyInd(&v.v, &v.v), S_OK);
  EXPECT_EQ(v.v.vt, VT_BSTR);
  EXPECT_EQ(TextOf(v.v.bstrVal), u"place");
  EXPECT_NE(v.v.bstrVal, text);
  SysFreeString(text);
}

TEST_F(VariantLifetime, CopyIndIntoTheVariantItReadsFrom) {
  ScopedVariant target;
  SetText(target.v, u"self");
  VARIANT reference;
  reference.vt = VT_VARIANT | VT_BYREF;
  reference.pvarVal = &target.v;
  ASSERT_EQ(VariantCopyInd(&target.v, &reference), S_OK);
  EXPECT_EQ(TextOf(target.v.bstrVal), u"self");
}

}  // namespace
