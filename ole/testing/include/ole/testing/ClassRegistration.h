// Makes a test's object reachable by ProgID, the way the program reaches the
// real ones: CLSIDFromProgID, then CoCreateInstance. For the lifetime of the
// registration only; the previous state is restored afterwards.
//
//   auto policy = FakeDispatch::Create();
//   ClassRegistration registration(OLESTR("HNetCfg.FwPolicy2"), TestClassId(1),
//                                  FactoryFor([&] { return ComPtr<FakeDispatch>::AddRefOf(policy.get()); }));
//   Variant object = CreateOleObject(OLESTR("HNetCfg.FwPolicy2"));   // reaches `policy`
//
// Windows: the ProgID goes into HKEY_CURRENT_USER\Software\Classes and the
// class object is registered in this process (CoRegisterClassObject), so the
// object is created in-process. POSIX: the stand-in's class table
// (CoRegisterClass). Register inside an apartment; throws EOleSysError when
// the system refuses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include <oleplatform.h>

#include "base/Utf16.h"

// Makes a new object and hands out the interface asked for, with one
// reference, as IClassFactory::CreateInstance does.
using ObjectFactory = std::function<HRESULT(REFIID riid, void** ppv)>;

// A factory from a function that returns a ComPtr to some COM object (or an
// empty one, which makes creation fail with E_OUTOFMEMORY).
template <typename Make>
ObjectFactory FactoryFor(Make make) {
  return [make = std::move(make)](REFIID riid, void** ppv) -> HRESULT {
    auto object = make();
    if (!object) {
      if (ppv) *ppv = nullptr;
      return E_OUTOFMEMORY;
    }
    return object->QueryInterface(riid, ppv);
  };
}

// A class id for tests, distinct for each n: {51A7E570-0000-4000-8000-00000000nnnn}-like.
CLSID TestClassId(std::uint32_t n);

class ClassRegistration {
 public:
  ClassRegistration(OleStringView progId, const CLSID& clsid, ObjectFactory factory);
  ~ClassRegistration();
  ClassRegistration(const ClassRegistration&) = delete;
  ClassRegistration& operator=(const ClassRegistration&) = delete;

 private:
  struct State;  // per platform
  std::unique_ptr<State> state_;
};
