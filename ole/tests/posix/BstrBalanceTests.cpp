// Every string the layer or an object allocates on a call's way is freed
// again, on the failing paths too.
#include <gtest/gtest.h>

#include <comdiagnostics.h>

#include "../Caught.h"
#include "ole/Automation.h"
#include "ole/Bstr.h"
#include "ole/testing/FakeDispatch.h"

namespace {

TEST(BstrBalance, CallsAndTheirFailuresFreeEveryString) {
  const long before = LiveBstrCount();
  {
    auto object = FakeDispatch::Create();
    object->AddProperty(OLESTR("Name"));
    FakeException described{E_ACCESSDENIED, OLESTR("Access is denied."), OLESTR("FwPolicy2")};
    FakeException deferred = described;
    deferred.deferred = true;
    object->FailWith(OLESTR("Add"), described);
    object->FailWith(OLESTR("Remove"), deferred);
    const Variant held = Variant::Dispatch(object.get());

    SetProperty(held.get(), OLESTR("Name"), Variant::Text(OLESTR("C Suite Beacon")).get());
    Bstr path = Bstr::Copy(OLESTR("C:\\Suite\\Beacon.exe"));
    SetProperty(held.get(), OLESTR("Name"), TextByRef(&path.get()));
    EXPECT_EQ(VariantToText(GetProperty(held.get(), OLESTR("Name")).get()), OLESTR("C:\\Suite\\Beacon.exe"));
    EXPECT_EQ(CatchError([&] { CallMethod(held.get(), OLESTR("Add"), {Variant::Text(OLESTR("x")).get()}); }).className,
              "EOleException");
    EXPECT_EQ(CatchError([&] { CallMethod(held.get(), OLESTR("Remove")); }).className, "EOleException");
    EXPECT_EQ(CatchError([&] { GetProperty(held.get(), OLESTR("Missing")); }).className, "EOleError");
  }
  EXPECT_EQ(LiveBstrCount(), before);
}

}  // namespace
