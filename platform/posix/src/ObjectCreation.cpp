// CLSIDFromProgID and CoCreateInstance over the class table. All classes of
// the stand-in live in this process; they serve in-process and local-server
// requests alike, and none supports aggregation.
#include <new>

#include "ClassTable.h"
#include "comdiagnostics.h"

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  const auto clsid = ClassTable::Instance().FindProgId(lpszProgID);
  if (!clsid) return CO_E_CLASSSTRING;
  *lpclsid = *clsid;
  return S_OK;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (ApartmentInitCount() == 0) return CO_E_NOTINITIALIZED;
  if (dwClsContext == 0) return E_INVALIDARG;
  const auto entry = ClassTable::Instance().Find(rclsid);
  if (!entry || !(dwClsContext & CLSCTX_SERVER)) return REGDB_E_CLASSNOTREG;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  HRESULT hr;
  try {
    hr = entry->factory(riid, ppv);
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  }
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}
