// Apartments as a per-thread count and mode: every successful initialise,
// S_FALSE included, needs its own uninitialise, and the last one closes the
// apartment. A call refused with RPC_E_CHANGED_MODE counts for nothing.
#include "comdiagnostics.h"
#include "oleplatform.h"

namespace {

struct Apartment {
  int initCount = 0;
  DWORD mode = COINIT_APARTMENTTHREADED;
};

thread_local Apartment apartment;

DWORD ModeOf(DWORD coInit) noexcept { return coInit & COINIT_APARTMENTTHREADED; }

}  // namespace

HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
  if (pvReserved) return E_INVALIDARG;
  const DWORD mode = ModeOf(dwCoInit);
  if (apartment.initCount > 0) {
    if (apartment.mode != mode) return RPC_E_CHANGED_MODE;
    ++apartment.initCount;
    return S_FALSE;
  }
  apartment.mode = mode;
  apartment.initCount = 1;
  return S_OK;
}

HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  if (apartment.initCount > 0) --apartment.initCount;
}

// OLE needs a single-threaded apartment and shares its count.
HRESULT OleInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void OleUninitialize() { CoUninitialize(); }

int ApartmentInitCount() noexcept { return apartment.initCount; }
