// What the test fakes share: IUnknown (base/ComObject.h) with the
// references a fake holds readable, and a count of the fakes alive, so that
// a test can prove every path released what it acquired:
//
//   { ...exercise the code under test... }
//   EXPECT_EQ(LiveFakeObjects(), 0);
#pragma once

#include <oleplatform.h>

#include "base/ComObject.h"
#include "base/LiveCount.h"

// Counts the fake holding it for as long as it exists.
struct FakeObjectKind;
using LiveFake = LiveCount<FakeObjectKind>;

// Fakes created and not yet destroyed (FakeDispatch, FakeEnumVariant,
// FakeUnknown together).
inline long LiveFakeObjects() noexcept {
  return LiveFake::Now();
}

// A fake of `Interface` answering the ids listed; it deletes itself when
// Release returns 0.
template <typename Interface, const IID&... Ids>
class FakeObject : public ComObject<Interface, Ids...> {
 public:
  ULONG RefCount() const noexcept { return this->References(); }

 private:
  LiveFake live_;
};
