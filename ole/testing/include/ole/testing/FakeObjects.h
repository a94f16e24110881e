// Reference counting shared by the test fakes, and a count of the fakes
// alive, so that a test can prove every path released what it acquired:
//
//   { ...exercise the code under test... }
//   EXPECT_EQ(LiveFakeObjects(), 0);
#pragma once

#include <oleplatform.h>

// Fakes created and not yet destroyed (FakeDispatch, FakeEnumVariant,
// FakeUnknown together).
long LiveFakeObjects() noexcept;

// The counting part of a fake; the fake deletes itself when Release returns 0.
class FakeRefCount {
 public:
  FakeRefCount() noexcept;
  ~FakeRefCount();
  FakeRefCount(const FakeRefCount&) = delete;
  FakeRefCount& operator=(const FakeRefCount&) = delete;

  ULONG Increment() noexcept { return ++count_; }
  ULONG Decrement() noexcept { return --count_; }
  ULONG Value() const noexcept { return count_; }

 private:
  ULONG count_ = 1;  // the creator's reference
};
