#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "LeakCheck.h"
#include "ole/Bstr.h"
#include "base/BstrText.h"
#include "base/ComPtr.h"
#include "base/Unique.h"
#include "ole/testing/FakeDispatch.h"
#include "ole/testing/FakeUnknown.h"

namespace {

// Handles are small ints; closing one records it, so a test sees exactly
// what was released and when.
std::vector<int> closed;
struct CountingTraits {
  using type = int;
  static type Empty() noexcept { return 0; }
  static void Close(type& h) noexcept {
    if (h) closed.push_back(h);
  }
};
using Handle = Unique<CountingTraits>;

class UniqueTest : public ::testing::Test {
 protected:
  void SetUp() override { closed.clear(); }
};

TEST_F(UniqueTest, PutReleasesTheOldValueBeforeHandingOutTheAddress) {
  Handle handle(7);
  int* slot = handle.put();
  EXPECT_EQ(closed, std::vector<int>{7});
  EXPECT_EQ(*slot, 0);
  *slot = 8;
  EXPECT_EQ(handle.get(), 8);
}

TEST_F(UniqueTest, DestructionAndResetCloseOnlyWhatIsHeld) {
  {
    Handle handle(1);
    handle.reset(2);
    EXPECT_EQ(closed, std::vector<int>{1});
    Handle empty;
  }
  EXPECT_EQ(closed, (std::vector<int>{1, 2}));
}

TEST_F(UniqueTest, ReleaseGivesUpOwnership) {
  {
    Handle handle(3);
    EXPECT_EQ(handle.release(), 3);
    EXPECT_EQ(handle.get(), 0);
  }
  EXPECT_TRUE(closed.empty());
}

TEST_F(UniqueTest, MoveTransfersAndMoveAssignmentClosesTheTargetsOldValue) {
  Handle source(4);
  Handle moved(std::move(source));
  EXPECT_EQ(source.get(), 0);
  EXPECT_EQ(moved.get(), 4);

  Handle target(5);
  target = std::move(moved);
  EXPECT_EQ(closed, std::vector<int>{5});
  EXPECT_EQ(target.get(), 4);
  EXPECT_EQ(moved.get(), 0);

  Handle& alias = target;
  target = std::move(alias);
  EXPECT_EQ(target.get(), 4);
  EXPECT_EQ(closed, std::vector<int>{5});
}

class ComPtrTest : public LeakCheckedTest {};

TEST_F(ComPtrTest, AddRefOfTakesItsOwnReferenceAndDropsItAtTheEnd) {
  auto object = FakeUnknown::Create();
  {
    auto second = ComPtr<FakeUnknown>::AddRefOf(object.get());
    EXPECT_EQ(object->RefCount(), 2u);
  }
  EXPECT_EQ(object->RefCount(), 1u);
}

TEST_F(ComPtrTest, QueryGivesAReferenceOnlyWhenTheInterfaceIsThere) {
  auto plain = FakeUnknown::Create();
  EXPECT_FALSE(ComPtr<IUnknown>::AddRefOf(plain.get()).Query<IDispatch>(IID_IDispatch));
  EXPECT_EQ(plain->RefCount(), 1u);

  auto automation = FakeDispatch::Create();
  {
    auto dispatch = ComPtr<IUnknown>::AddRefOf(automation.get()).Query<IDispatch>(IID_IDispatch);
    ASSERT_TRUE(dispatch);
    EXPECT_EQ(automation->RefCount(), 2u);
  }
  EXPECT_EQ(automation->RefCount(), 1u);
}

TEST(Bstr, CopiesTextWithEmbeddedNulsAndReadsNullAsEmpty) {
  const OleString text(OLESTR("a\0b"), 3);
  const Bstr copy = Bstr::Copy(text);
  EXPECT_EQ(SysStringLen(copy.get()), 3u);
  EXPECT_EQ(BstrText(copy.get()), text);
  EXPECT_NE(copy.get(), text.data());

  Bstr none;
  EXPECT_EQ(SysStringLen(none.get()), 0u);
  EXPECT_EQ(BstrText(none.get()), OleString());
}

}  // namespace
