// What the system registry and the class tables do for COM on Windows:
// ProgIDs mapped to class ids, and class ids to factories that make objects.
// Stand-in components (the firewall objects) and tests register here.
// Every function here may be called from any thread, static initialisers included.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "oleplatform.h"

// Makes a new object and hands out the interface asked for (with one reference),
// as IClassFactory::CreateInstance does. Called without any lock held, so a
// factory may itself create objects. std::bad_alloc escaping it becomes E_OUTOFMEMORY.
using ClassFactory = std::function<HRESULT(REFIID riid, void** ppv)>;

// Registers (or replaces) a class. Returns S_OK, or E_INVALIDARG for an empty
// ProgID or an empty factory. ProgIDs match without regard to ASCII letter case,
// as registry keys do; a ProgID names one class, the latest registered with it.
HRESULT CoRegisterClass(LPCOLESTR progId, REFCLSID clsid, ClassFactory factory);

// Removes a class registered above, and every ProgID that names it;
// S_OK, or REGDB_E_CLASSNOTREG when unknown.
HRESULT CoUnregisterClass(REFCLSID clsid);

// Registers a class for the lifetime of the object, then puts back exactly
// what its class id and ProgID meant before: the earlier class, the earlier
// owner of the ProgID, or nothing. Lets a test stand in for a real class.
// Scopes must end in the reverse order of their start (as locals do).
class ScopedClassRegistration {
 public:
  ScopedClassRegistration(LPCOLESTR progId, REFCLSID clsid, ClassFactory factory);
  ~ScopedClassRegistration();
  ScopedClassRegistration(const ScopedClassRegistration&) = delete;
  ScopedClassRegistration& operator=(const ScopedClassRegistration&) = delete;

  // S_OK, or why the registration was refused (nothing to restore then).
  HRESULT Status() const noexcept { return status_; }

 private:
  struct Previous {
    std::u16string progId;
    ClassFactory factory;
  };
  CLSID clsid_;
  std::u16string progId_;
  std::optional<Previous> previousClass_;        // what this class id held
  std::optional<CLSID> previousProgIdOwner_;     // which class this ProgID named
  HRESULT status_;
};
