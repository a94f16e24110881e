// Objects reached by ProgID, and the creation failures the user sees.
#include <gtest/gtest.h>

#include "Caught.h"
#include "LeakCheck.h"
#include "ole/Automation.h"
#include "ole/testing/ClassRegistration.h"
#include "ole/testing/FakeDispatch.h"
#include "ole/testing/FakeUnknown.h"

namespace {

class Creation : public LeakCheckedTest {};

const OleString ProgId = OLESTR("Quorvex.Testing.Object");
const OleString UnknownProgId = OLESTR("Quorvex.Testing.NoSuchObject");

Caught CreateFailing(const OleString& progId) {
  return CatchError([&] { CreateOleObject(progId); });
}

TEST_F(Creation, ARegisteredProgIdReachesTheFactorysObject) {
  auto object = FakeDispatch::Create();
  object->AddProperty(OLESTR("Count"), Variant::Int32(5));
  {
    ClassRegistration registration(ProgId, TestClassId(1),
                                   FactoryFor([&] { return ComPtr<FakeDispatch>::AddRefOf(object.get()); }));
    const Variant created = CreateOleObject(ProgId);
    ASSERT_EQ(created.Type(), VT_DISPATCH);
    EXPECT_EQ(created.get().pdispVal, static_cast<IDispatch*>(object.get()));
    EXPECT_EQ(GetProperty(created.get(), OLESTR("Count")).get().lVal, 5);
  }
  EXPECT_EQ(object->RefCount(), 1u);
}

TEST_F(Creation, AnUnknownProgIdNamesTheProgIdInTheMessage) {
  const Caught caught = CreateFailing(UnknownProgId);
  EXPECT_EQ(caught.className, "EOleSysError");
  ASSERT_TRUE(caught.code.has_value());
  EXPECT_EQ(*caught.code, CO_E_CLASSSTRING);
  EXPECT_EQ(caught.message, SystemText(*caught.code) + ", ProgID: \"Quorvex.Testing.NoSuchObject\"");
}

TEST_F(Creation, AFactoryFailureIsReportedWithItsStatus) {
  ClassRegistration registration(ProgId, TestClassId(2), [](REFIID, void** ppv) {
    *ppv = nullptr;
    return E_ACCESSDENIED;
  });
  const Caught caught = CreateFailing(ProgId);
  EXPECT_EQ(caught.className, "EOleSysError");
  EXPECT_EQ(caught.code, E_ACCESSDENIED);
  EXPECT_EQ(caught.message, SystemText(E_ACCESSDENIED) + ", ProgID: \"Quorvex.Testing.Object\"");
}

TEST_F(Creation, AnObjectWithoutAutomationIsNotCreatedAndIsReleased) {
  ClassRegistration registration(ProgId, TestClassId(3), FactoryFor([] { return FakeUnknown::Create(); }));
  const Caught caught = CreateFailing(ProgId);
  EXPECT_EQ(caught.className, "EOleSysError");
  EXPECT_EQ(caught.code, E_NOINTERFACE);
  EXPECT_EQ(caught.message, SystemText(E_NOINTERFACE) + ", ProgID: \"Quorvex.Testing.Object\"");
}

TEST_F(Creation, EndingARegistrationRestoresWhatWasThereBefore) {
  auto outer = FakeDispatch::Create();
  auto inner = FakeDispatch::Create();
  const Caught unregistered = CreateFailing(ProgId);
  {
    ClassRegistration first(ProgId, TestClassId(4), FactoryFor([&] { return ComPtr<FakeDispatch>::AddRefOf(outer.get()); }));
    {
      ClassRegistration second(ProgId, TestClassId(5),
                               FactoryFor([&] { return ComPtr<FakeDispatch>::AddRefOf(inner.get()); }));
      EXPECT_EQ(CreateOleObject(ProgId).get().pdispVal, static_cast<IDispatch*>(inner.get()));
    }
    EXPECT_EQ(CreateOleObject(ProgId).get().pdispVal, static_cast<IDispatch*>(outer.get()));
  }
  const Caught after = CreateFailing(ProgId);
  EXPECT_EQ(after.className, "EOleSysError");
  EXPECT_EQ(after.code, unregistered.code);
}

}  // namespace
