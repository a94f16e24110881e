// fwstore.dll as COM meets it once registered: the ProgIDs lead to its
// classes, served in-process to either kind of apartment, and its entry
// points keep to the in-process server's contract.
#include <gtest/gtest.h>

#include <thread>

#include <oleplatform.h>

#include "base/ComPtr.h"
#include "base/Utf16.h"
#include "base/Win32Handles.h"
#include "fwstore/FirewallClasses.h"

namespace {

class Apartment {
 public:
  explicit Apartment(DWORD model) : status_(CoInitializeEx(nullptr, model)) {}
  ~Apartment() {
    if (SUCCEEDED(status_)) CoUninitialize();
  }
  HRESULT Status() const noexcept { return status_; }

 private:
  HRESULT status_;
};

// The module whose code an interface's first method runs: an object served
// in-process runs the DLL's own code, a proxy would run the system's.
HMODULE ModuleOfCode(IUnknown* object) {
  void* const* table = *reinterpret_cast<void* const* const*>(object);
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCWSTR>(table[0]), &module);
  return module;
}

HMODULE ServerModule() {
  return GetModuleHandleW(L"fwstore.dll");
}

void ExpectServedInProcess(DWORD model) {
  const Apartment apartment(model);
  ASSERT_TRUE(SUCCEEDED(apartment.Status()));
  for (const OLECHAR* progId : {FwPolicy2ProgId, FwRuleProgId}) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << ToUtf8(progId);
    ComPtr<IDispatch> object;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(object.put())),
              S_OK)
        << ToUtf8(progId);
    ASSERT_NE(ServerModule(), nullptr);
    EXPECT_EQ(ModuleOfCode(object.get()), ServerModule()) << ToUtf8(progId);
  }
}

TEST(Server, ProgIdsLeadToOurClasses) {
  const Apartment apartment(COINIT_APARTMENTTHREADED);
  CLSID policy{}, rule{};
  ASSERT_EQ(CLSIDFromProgID(FwPolicy2ProgId, &policy), S_OK);
  ASSERT_EQ(CLSIDFromProgID(FwRuleProgId, &rule), S_OK);
  EXPECT_TRUE(IsEqualCLSID(policy, CLSID_FwStorePolicy2));
  EXPECT_TRUE(IsEqualCLSID(rule, CLSID_FwStoreRule));
}

TEST(Server, SingleThreadedApartment_GetsTheObjectsThemselves) {
  ExpectServedInProcess(COINIT_APARTMENTTHREADED);
}

class ServerEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(apartment_.Status()));
    module_.reset(LoadLibraryW(FromUtf8(FWSTORE_SERVER).c_str()));
    ASSERT_NE(module_.get(), nullptr);
    getClassObject_ = Entry<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>("DllGetClassObject");
    canUnloadNow_ = Entry<HRESULT(STDAPICALLTYPE*)()>("DllCanUnloadNow");
    ASSERT_NE(getClassObject_, nullptr);
    ASSERT_NE(canUnloadNow_, nullptr);
  }

  template <typename Function>
  Function Entry(const char* name) const {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module_.get(), name)));
  }

  ComPtr<IClassFactory> ClassObject(const CLSID& clsid) const {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(getClassObject_(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.put())), S_OK);
    return factory;
  }

  Apartment apartment_{COINIT_APARTMENTTHREADED};
  UniqueModule module_;
  HRESULT(STDAPICALLTYPE* getClassObject_)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT(STDAPICALLTYPE* canUnloadNow_)() = nullptr;
};

TEST_F(ServerEntries, OtherClasses_AreNotAvailable) {
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject_(IID_IDispatch, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
}

TEST_F(ServerEntries, ClassObjects_MakeObjectsAndRefuseAggregation) {
  for (const CLSID& clsid : {CLSID_FwStorePolicy2, CLSID_FwStoreRule}) {
    const ComPtr<IClassFactory> factory = ClassObject(clsid);
    ASSERT_TRUE(factory);
    ComPtr<IDispatch> object;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(object.put())), S_OK);
    EXPECT_TRUE(object);
    ComPtr<IUnknown> aggregated;
    EXPECT_EQ(factory->CreateInstance(object.get(), IID_IUnknown, reinterpret_cast<void**>(aggregated.put())),
              CLASS_E_NOAGGREGATION);
    EXPECT_FALSE(aggregated);
    ComPtr<IEnumVARIANT> wrong;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IEnumVARIANT, reinterpret_cast<void**>(wrong.put())),
              E_NOINTERFACE);
  }
}

// The module may go only when nothing of it is held: no object, no class
// object, no lock.
TEST_F(ServerEntries, CanUnloadNow_OnlyWhenNothingIsHeld) {
  ASSERT_EQ(canUnloadNow_(), S_OK);
  ComPtr<IClassFactory> factory = ClassObject(CLSID_FwStoreRule);
  ASSERT_TRUE(factory);
  EXPECT_EQ(canUnloadNow_(), S_FALSE) << "a class object is held";
  ComPtr<IDispatch> rule;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(rule.put())), S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory.reset();
  EXPECT_EQ(canUnloadNow_(), S_FALSE) << "a rule and a lock are held";
  rule.reset();
  EXPECT_EQ(canUnloadNow_(), S_FALSE) << "a lock is held";
  factory = ClassObject(CLSID_FwStoreRule);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.reset();
  EXPECT_EQ(canUnloadNow_(), S_OK);
}

// Registered apartment-threaded: a client of the multithreaded apartment
// gets the objects made in an apartment of their own, through a proxy, and
// its calls reach them one at a time. Last of all: COM keeps the class
// object of that apartment for the rest of the process, so that nothing
// tested after it could find the server free to unload.
TEST(ServerAcrossApartments, MultithreadedApartment_GetsTheObjectsThroughAProxy) {
  std::thread other([] {
    const Apartment apartment(COINIT_MULTITHREADED);
    ASSERT_TRUE(SUCCEEDED(apartment.Status()));
    ComPtr<IDispatch> rule;
    ASSERT_EQ(CoCreateInstance(CLSID_FwStoreRule, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(rule.put())),
              S_OK);
    EXPECT_NE(ModuleOfCode(rule.get()), ServerModule());
    OLECHAR name[] = L"Name";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    EXPECT_EQ(rule->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, 1);
  });
  other.join();
}

}  // namespace
