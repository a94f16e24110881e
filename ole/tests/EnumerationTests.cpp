#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Caught.h"
#include "LeakCheck.h"
#include "ole/Automation.h"
#include "ole/testing/FakeDispatch.h"
#include "ole/testing/FakeEnumVariant.h"
#include "ole/testing/FakeUnknown.h"

namespace {

class Enumeration : public LeakCheckedTest {};

// A collection whose _NewEnum hands out `value`.
ComPtr<FakeDispatch> CollectionGiving(std::function<Variant()> value) {
  auto collection = FakeDispatch::Create();
  collection->OnGet(OLESTR("_NewEnum"), [value = std::move(value)](Variant& result) {
    result = value();
    return S_OK;
  });
  return collection;
}

Variant Unknown(IUnknown* object) {
  object->AddRef();
  Variant result;
  result.get().vt = VT_UNKNOWN;
  result.get().punkVal = object;
  return result;
}

TEST_F(Enumeration, WalksTheElementsInOrderAndStopsAtTheEnd) {
  std::vector<Variant> items;
  items.push_back(Variant::Int32(10));
  items.push_back(Variant::Text(OLESTR("twenty")));
  items.push_back(Variant::Int32(30));
  auto enumerator = FakeEnumVariant::Create(std::move(items));
  auto collection = CollectionGiving([&] { return Unknown(enumerator.get()); });
  const Variant object = Variant::Dispatch(collection.get());
  {
    ComPtr<IEnumVARIANT> walk = GetEnumerator(object.get());
    ASSERT_TRUE(walk);
    Variant element;
    std::vector<OleString> seen;
    while (NextElement(*walk, element)) seen.push_back(VariantToText(element.get()));
    EXPECT_EQ(seen, (std::vector<OleString>{OLESTR("10"), OLESTR("twenty"), OLESTR("30")}));
    EXPECT_EQ(element.Type(), VT_EMPTY);
  }
  const RecordedCall& call = collection->Calls().at(0);
  EXPECT_EQ(call.name, OLESTR("_NewEnum"));
  EXPECT_EQ(call.flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  EXPECT_EQ(enumerator->RefCount(), 1u);
}

TEST_F(Enumeration, NoObjectOrNoEnumeratorGivesAnEmptyPointer) {
  auto plain = FakeUnknown::Create();
  auto automation = FakeDispatch::Create();
  const std::vector<std::function<Variant()>> results = {
      [] { return Variant(); },
      [] { return Variant::Int32(3); },
      [] { return Variant::Dispatch(nullptr); },
      [&] { return Unknown(plain.get()); },
      [&] { return Variant::Dispatch(automation.get()); },
  };
  for (std::size_t i = 0; i < results.size(); ++i) {
    auto collection = CollectionGiving(results[i]);
    const Variant object = Variant::Dispatch(collection.get());
    EXPECT_FALSE(GetEnumerator(object.get())) << i;
  }
  EXPECT_EQ(plain->RefCount(), 1u);
  EXPECT_EQ(automation->RefCount(), 1u);
}

TEST_F(Enumeration, AFailingNewEnumRaisesLikeAnyOtherRead) {
  auto collection = FakeDispatch::Create();
  collection->FailWith(OLESTR("_NewEnum"), E_ACCESSDENIED);
  const Variant object = Variant::Dispatch(collection.get());
  const Caught caught = CatchError([&] { GetEnumerator(object.get()); });
  EXPECT_EQ(caught.className, "EOleSysError");
  EXPECT_EQ(caught.code, E_ACCESSDENIED);
}

TEST_F(Enumeration, OnlyStatusOkDeliversAnElementAndAFailureIsAnError) {
  auto rule = FakeDispatch::Create();
  struct Case {
    HRESULT status;
    bool deliver;
    const char* raised;  // "nothing" where the walk just ends
  };
  for (const Case& c : {Case{S_FALSE, false, "nothing"}, Case{S_FALSE, true, "nothing"},
                        Case{E_FAIL, false, "EOleSysError"}, Case{E_FAIL, true, "EOleSysError"},
                        Case{static_cast<HRESULT>(0x800706BAu), true, "EOleSysError"}}) {
    std::vector<Variant> items;
    items.push_back(Variant::Dispatch(rule.get()));
    items.push_back(Variant::Dispatch(rule.get()));
    auto enumerator = FakeEnumVariant::Create(std::move(items));
    enumerator->FailAt(1, c.status, c.deliver);
    Variant element;
    EXPECT_TRUE(NextElement(*enumerator, element));
    EXPECT_EQ(element.get().pdispVal, static_cast<IDispatch*>(rule.get()));
    bool more = true;
    const Caught caught = CatchError([&] { more = NextElement(*enumerator, element); });
    EXPECT_EQ(caught.className, c.raised) << std::hex << c.status;
    if (caught.code) {
      EXPECT_EQ(*caught.code, c.status);
    } else {
      EXPECT_FALSE(more);
    }
    EXPECT_EQ(element.Type(), VT_EMPTY);
    // Two held by the enumerator's list; none by the walk.
    EXPECT_EQ(rule->RefCount(), 3u);
  }
  EXPECT_EQ(rule->RefCount(), 1u);
}

TEST_F(Enumeration, TheNextElementReleasesThePreviousOne) {
  auto first = FakeDispatch::Create();
  auto second = FakeDispatch::Create();
  std::vector<Variant> items;
  items.push_back(Variant::Dispatch(first.get()));
  items.push_back(Variant::Dispatch(second.get()));
  auto enumerator = FakeEnumVariant::Create(std::move(items));
  Variant element;
  ASSERT_TRUE(NextElement(*enumerator, element));
  EXPECT_EQ(first->RefCount(), 3u);
  ASSERT_TRUE(NextElement(*enumerator, element));
  EXPECT_EQ(first->RefCount(), 2u);
  EXPECT_EQ(second->RefCount(), 3u);
}

}  // namespace
