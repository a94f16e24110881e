#include <gtest/gtest.h>

#include "LeakCheck.h"
#include "base/BstrText.h"
#include "ole/Bstr.h"
#include "ole/Variant.h"
#include "ole/testing/FakeDispatch.h"

namespace {

class VariantTest : public LeakCheckedTest {};

TEST_F(VariantTest, ValueFormsHoldTheirTypesAndValues) {
  const Variant text = Variant::Text(OLESTR("Velmora 2000"));
  EXPECT_EQ(text.Type(), VT_BSTR);
  EXPECT_EQ(BstrText(text.get().bstrVal), OLESTR("Velmora 2000"));

  const Variant number = Variant::Int32(-4000);
  EXPECT_EQ(number.Type(), VT_I4);
  EXPECT_EQ(number.get().lVal, -4000);

  EXPECT_EQ(Variant().Type(), VT_EMPTY);
}

// The store's values and the program's are one owner: what base/'s factories
// make (a property without a value, say) is a Variant as it stands.
TEST_F(VariantTest, NullFromTheSharedFactoriesIsAVariant) {
  const Variant none = NullVariant();
  EXPECT_EQ(none.Type(), VT_NULL);
}

TEST_F(VariantTest, TrueIsAllBitsSetAndFalseIsZero) {
  const Variant yes = Variant::Bool(true);
  EXPECT_EQ(yes.Type(), VT_BOOL);
  EXPECT_EQ(yes.get().boolVal, VARIANT_TRUE);
  EXPECT_EQ(static_cast<unsigned short>(yes.get().boolVal), 0xFFFFu);
  EXPECT_EQ(Variant::Bool(false).get().boolVal, 0);
}

TEST_F(VariantTest, DispatchTakesItsOwnReferenceAndReleasesIt) {
  auto object = FakeDispatch::Create();
  {
    const Variant held = Variant::Dispatch(object.get());
    EXPECT_EQ(held.Type(), VT_DISPATCH);
    EXPECT_EQ(held.get().pdispVal, object.get());
    EXPECT_EQ(object->RefCount(), 2u);
  }
  EXPECT_EQ(object->RefCount(), 1u);
  EXPECT_EQ(Variant::Dispatch(nullptr).get().pdispVal, nullptr);
}

TEST_F(VariantTest, CopyOfIsDeep) {
  const Variant text = Variant::Text(OLESTR("x"));
  const Variant copy = Variant::CopyOf(text.get());
  EXPECT_EQ(copy.Type(), VT_BSTR);
  EXPECT_NE(copy.get().bstrVal, text.get().bstrVal);

  auto object = FakeDispatch::Create();
  const Variant held = Variant::Dispatch(object.get());
  {
    const Variant second = Variant::CopyOf(held.get());
    EXPECT_EQ(object->RefCount(), 3u);
  }
  EXPECT_EQ(object->RefCount(), 2u);
}

TEST_F(VariantTest, ByReferenceViewsPointAtTheCallersStorage) {
  Bstr name = Bstr::Copy(OLESTR("C:\\Suite\\Beacon.exe"));
  const VARIANT text = TextByRef(&name.get());
  EXPECT_EQ(text.vt, VT_BSTR | VT_BYREF);
  EXPECT_EQ(text.pbstrVal, &name.get());

  Variant profiles = Variant::Int32(2);
  const VARIANT value = VariantByRef(&profiles.get());
  EXPECT_EQ(value.vt, VT_VARIANT | VT_BYREF);
  EXPECT_EQ(value.pvarVal, &profiles.get());
}

TEST_F(VariantTest, PutClearsTheOldValueFirst) {
  auto object = FakeDispatch::Create();
  Variant held = Variant::Dispatch(object.get());
  VARIANT* slot = held.put();
  EXPECT_EQ(object->RefCount(), 1u);
  EXPECT_EQ(slot->vt, VT_EMPTY);
}

}  // namespace
