/*
 * Checks the class registry: CoRegisterClass ties a ProgID and a CLSID to a factory,
 * CLSIDFromProgID finds the CLSID, and CoCreateInstance calls the factory if the calling thread
 * has an apartment. ObjectSource supplies factories whose product belongs to the test, so address
 * and call count tell which factory ran. Registrations outlast a test body, so the fixture removes
 * ClassA and ClassB afterwards; a test using another CLSID must remove it itself. Scoped
 * registrations must put back what they replaced when their block ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "CountingObject.h"
#include "comdiagnostics.h"
#include "comregistry.h"

namespace {

constexpr CLSID ClassA{0x51A7E001, 0x1111, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xA1}};
constexpr CLSID ClassB{0x51A7E002, 0x1111, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xB2}};
constexpr CLSID UnknownClass{0x51A7E0FF, 0x1111, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xFF}};

// A factory that hands out a reference to a test-owned object and counts its calls.
struct ObjectSource {
  CountingObject object;
  int calls = 0;
  ClassFactory Factory() {
    // The lambda keeps `this`, so the source must outlive every call of its factory. After a test
    // body ends the factory may still be registered, but TearDown only unregisters it and creates
    // nothing.
    return [this](REFIID riid, void** ppv) {
      ++calls;
      return object.QueryInterface(riid, ppv);
    };
  }
};

class ClassRegistry : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override {
    // The results are ignored because many tests never register ClassB, or have already
    // unregistered ClassA themselves.
    CoUnregisterClass(ClassA);
    CoUnregisterClass(ClassB);
    CoUninitialize();
  }

  static HRESULT Create(REFCLSID clsid, IDispatch** object, IUnknown* outer = nullptr,
                        DWORD context = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER) {
    // For IID_IDispatch a CountingObject stores exactly an IDispatch pointer, which is what the
    // cast of the out parameter relies on.
    return CoCreateInstance(clsid, outer, context, IID_IDispatch, reinterpret_cast<void**>(object));
  }
  // Which source's factory a ProgID reaches now; nullptr when none does.
  static ObjectSource* Reached(const char16_t* progId, ObjectSource& a, ObjectSource& b) {
    // Takes the full route from ProgID to CLSID to factory, so a stale entry at either step shows
    // up as the wrong source or as nullptr.
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(progId, &clsid))) return nullptr;
    IDispatch* object = nullptr;
    if (FAILED(Create(clsid, &object))) return nullptr;
    object->Release();
    // The reference is already given back, yet the address can still be compared: the sources
    // belong to the test and Release never deletes them.
    return object == &a.object ? &a : object == &b.object ? &b : nullptr;
  }
};

TEST_F(ClassRegistry, ProgIdMatchesInAnyLetterCase) {
  ObjectSource source;
  ASSERT_EQ(CoRegisterClass(u"Test.Widget", ClassA, source.Factory()), S_OK);
  for (const char16_t* spelling : {u"Test.Widget", u"TEST.WIDGET", u"test.widget"}) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(spelling, &clsid), S_OK);
    EXPECT_EQ(clsid, ClassA);
  }
}

TEST_F(ClassRegistry, UnknownProgIdIsAnInvalidClassString) {
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"Test.Nowhere", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromProgID(u"", &clsid), CO_E_CLASSSTRING);
}

TEST_F(ClassRegistry, CreatesThroughTheFactoryWithOneReference) {
  ObjectSource source;
  ASSERT_EQ(CoRegisterClass(u"Test.Widget", ClassA, source.Factory()), S_OK);
  for (DWORD context : {DWORD(CLSCTX_INPROC_SERVER), DWORD(CLSCTX_LOCAL_SERVER), DWORD(CLSCTX_SERVER)}) {
    IDispatch* object = nullptr;
    ASSERT_EQ(Create(ClassA, &object, nullptr, context), S_OK) << "context " << context;
    EXPECT_EQ(object, &source.object);
    // One reference is the test's own and one came with the creation. The Release below returns
    // the count to 1, so each context starts from the same state.
    EXPECT_EQ(source.object.References(), 2);
    object->Release();
  }
  EXPECT_EQ(source.calls, 3);
}

TEST_F(ClassRegistry, CreationFailuresCallNoFactoryAndClearTheResult) {
  ObjectSource source;
  ASSERT_EQ(CoRegisterClass(u"Test.Widget", ClassA, source.Factory()), S_OK);
  CountingUnknown outer;
  struct Case {
    const char* name;
    REFCLSID clsid;
    IUnknown* outer;
    DWORD context;
    HRESULT status;
  } cases[] = {
      {"unknown class", UnknownClass, nullptr, CLSCTX_SERVER, REGDB_E_CLASSNOTREG},
      {"aggregation", ClassA, &outer, CLSCTX_SERVER, CLASS_E_NOAGGREGATION},
      {"handler only", ClassA, nullptr, CLSCTX_INPROC_HANDLER, REGDB_E_CLASSNOTREG},
      {"no context", ClassA, nullptr, 0, E_INVALIDARG},
  };
  // Each row breaks one condition of a creation that would otherwise succeed, which ties the
  // status to that condition.
  for (const Case& c : cases) {
    IDispatch* object = reinterpret_cast<IDispatch*>(&outer);  // must be overwritten with null
    EXPECT_EQ(Create(c.clsid, &object, c.outer, c.context), c.status) << c.name;
    EXPECT_EQ(object, nullptr) << c.name;
  }
  EXPECT_EQ(source.calls, 0);
  // A refused aggregation must not keep a reference to the outer object, so only the initial one
  // remains.
  EXPECT_EQ(outer.References(), 1);
  EXPECT_EQ(CoCreateInstance(ClassA, nullptr, CLSCTX_SERVER, IID_IDispatch, nullptr), E_POINTER);
}

TEST_F(ClassRegistry, FactoryFailureComesBack) {
  // This factory fails without writing its out pointer; its status must reach the caller
  // unchanged.
  ASSERT_EQ(CoRegisterClass(u"Test.Widget", ClassA, [](REFIID, void**) { return E_NOINTERFACE; }), S_OK);
  IDispatch* object = nullptr;
  EXPECT_EQ(Create(ClassA, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

TEST_F(ClassRegistry, CreatingNeedsAnApartmentOnTheCallingThread) {
  ObjectSource source;
  ASSERT_EQ(CoRegisterClass(u"Test.Widget", ClassA, source.Factory()), S_OK);
  HRESULT withoutApartment = S_OK;
  // Starts out non-null so that the null seen after the thread has ended proves the failed call
  // cleared it.
  IDispatch* object = &source.object;
  std::thread([&] { withoutApartment = Create(ClassA, &object); }).join();
  EXPECT_EQ(withoutApartment, CO_E_NOTINITIALIZED);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(source.calls, 0);

  CoUninitialize();  // and on this thread, once its apartment is closed
  EXPECT_EQ(Create(ClassA, &object), CO_E_NOTINITIALIZED);
  // Opened again because TearDown closes one apartment on this thread.
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
}

TEST_F(ClassRegistry, RegistrationRefusesEmptyNamesAndFactories) {
  ObjectSource source;
  EXPECT_EQ(CoRegisterClass(u"", ClassA, source.Factory()), E_INVALIDARG);
  EXPECT_EQ(CoRegisterClass(nullptr, ClassA, source.Factory()), E_INVALIDARG);
  EXPECT_EQ(CoRegisterClass(u"Test.Widget", ClassA, ClassFactory()), E_INVALIDARG);
  CLSID clsid;
  // The refused call with an empty factory must not have left its ProgID behind.
  EXPECT_EQ(CLSIDFromProgID(u"Test.Widget", &clsid), CO_E_CLASSSTRING);
}

TEST_F(ClassRegistry, UnregisterForgetsTheClassAndItsProgId) {
  ObjectSource source;
  ASSERT_EQ(CoRegisterClass(u"Test.Widget", ClassA, source.Factory()), S_OK);
  EXPECT_EQ(CoUnregisterClass(ClassA), S_OK);
  EXPECT_EQ(CoUnregisterClass(ClassA), REGDB_E_CLASSNOTREG);
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(u"Test.Widget", &clsid), CO_E_CLASSSTRING);
  IDispatch* object = nullptr;
  EXPECT_EQ(Create(ClassA, &object), REGDB_E_CLASSNOTREG);
}

TEST_F(ClassRegistry, RegisteringAgainReplacesFactoryAndProgId) {
  ObjectSource first, second;
  ASSERT_EQ(CoRegisterClass(u"Test.Widget", ClassA, first.Factory()), S_OK);
  ASSERT_EQ(CoRegisterClass(u"Test.Gadget", ClassA, second.Factory()), S_OK);
  EXPECT_EQ(Reached(u"Test.Gadget", first, second), &second);
  // A class has one ProgID at a time: registering ClassA as Test.Gadget must also drop
  // Test.Widget, or the old name would lead to the new factory.
  EXPECT_EQ(Reached(u"Test.Widget", first, second), nullptr);
}

TEST_F(ClassRegistry, ScopedReplacementOfAClassIsUndone) {
  ObjectSource original, stand;
  ASSERT_EQ(CoRegisterClass(u"Test.Widget", ClassA, original.Factory()), S_OK);
  {
    // The same ProgID and CLSID are registered over the original, so the scope has to remember the
    // old factory to restore it when the block ends.
    ScopedClassRegistration scope(u"Test.Widget", ClassA, stand.Factory());
    ASSERT_EQ(scope.Status(), S_OK);
    EXPECT_EQ(Reached(u"Test.Widget", original, stand), &stand);
  }
  EXPECT_EQ(Reached(u"Test.Widget", original, stand), &original);
}

TEST_F(ClassRegistry, ScopedTakeOverOfAProgIdIsUndone) {
  ObjectSource original, stand;
  ASSERT_EQ(CoRegisterClass(u"Test.Widget", ClassA, original.Factory()), S_OK);
  {
    // The name differs only in letter case, so it counts as the same ProgID and moves from ClassA
    // to ClassB. Undoing this takes two steps: ClassB must go, and the name must lead to ClassA
    // again.
    ScopedClassRegistration scope(u"TEST.WIDGET", ClassB, stand.Factory());
    EXPECT_EQ(Reached(u"Test.Widget", original, stand), &stand);
  }
  EXPECT_EQ(Reached(u"Test.Widget", original, stand), &original);
  EXPECT_EQ(CoUnregisterClass(ClassB), REGDB_E_CLASSNOTREG) << "the stand-in class must be gone";
}

TEST_F(ClassRegistry, ScopesNestAndANewClassLeavesNothingBehind) {
  ObjectSource outer, inner;
  {
    ScopedClassRegistration first(u"Test.Widget", ClassA, outer.Factory());
    {
      // Scopes end in reverse order, so the inner one restores the outer factory and the outer one
      // then restores the state before both, in which nothing was registered.
      ScopedClassRegistration second(u"Test.Widget", ClassA, inner.Factory());
      EXPECT_EQ(Reached(u"Test.Widget", outer, inner), &inner);
    }
    EXPECT_EQ(Reached(u"Test.Widget", outer, inner), &outer);
  }
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(u"Test.Widget", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(CoUnregisterClass(ClassA), REGDB_E_CLASSNOTREG);
}

TEST_F(ClassRegistry, RefusedScopeRestoresNothing) {
  ObjectSource original;
  ASSERT_EQ(CoRegisterClass(u"Test.Widget", ClassA, original.Factory()), S_OK);
  {
    // A scope whose registration was refused changed nothing, so its end must not touch the
    // earlier registration of ClassA.
    ScopedClassRegistration refused(u"", ClassA, original.Factory());
    EXPECT_EQ(refused.Status(), E_INVALIDARG);
  }
  ObjectSource unused;
  EXPECT_EQ(Reached(u"Test.Widget", original, unused), &original);
}

TEST_F(ClassRegistry, ThreadsRegisterAndCreateSideBySide) {
  constexpr int ThreadCount = 4;
  constexpr int RoundCount = 200;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < ThreadCount; ++t) {
    threads.emplace_back([t, &failures] {
      // Each thread has a class and a name of its own: t = 2 gives 0x51A7E102 and Test.ThreadC.
      // The threads therefore never compete for an entry, and any failure comes from the
      // registry's handling of simultaneous calls.
      const CLSID clsid{0x51A7E100u + static_cast<unsigned>(t), 0x2222, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0}};
      const std::u16string progId = u"Test.Thread" + std::u16string(1, static_cast<char16_t>(u'A' + t));
      ObjectSource source;
      // Apartments belong to a thread, so the one opened by SetUp does not serve here.
      CoInitialize(nullptr);
      for (int round = 0; round < RoundCount; ++round) {
        CoRegisterClass(progId.c_str(), clsid, source.Factory());
        CLSID found{};
        IDispatch* object = nullptr;
        // The conditions stop at the first failure, so Create runs only with the CLSID just found.
        // If it is not reached, object stays null, hence the test before Release.
        if (FAILED(CLSIDFromProgID(progId.c_str(), &found)) || found != clsid ||
            FAILED(Create(found, &object)) || object != &source.object)
          ++failures;
        if (object) object->Release();
        if (CoUnregisterClass(clsid) != S_OK) ++failures;
      }
      CoUninitialize();
    });
  }
  // Joining first keeps `failures` alive for the threads and makes the count final before it is
  // read.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
