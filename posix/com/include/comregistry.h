// What the system registry and the class tables do for COM on Windows:
// ProgIDs mapped to class ids, and class ids to factories that make objects.
// Stand-in components (the firewall objects) and tests register here.
#pragma once

#include <functional>

#include "oleplatform.h"

// Makes a new object and hands out the interface asked for (with one reference),
// as IClassFactory::CreateInstance does.
using ClassFactory = std::function<HRESULT(REFIID riid, void** ppv)>;

// Registers (or replaces) a class. Returns S_OK, or E_INVALIDARG for an empty ProgID.
HRESULT CoRegisterClass(LPCOLESTR progId, REFCLSID clsid, ClassFactory factory);

// Removes a class registered above; S_OK, or REGDB_E_CLASSNOTREG when unknown.
HRESULT CoUnregisterClass(REFCLSID clsid);
