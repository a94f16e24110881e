// Apartments as a per-thread count: every successful initialise, S_FALSE
// included, needs its own uninitialise, and the last one closes the
// apartment. Every apartment is single-threaded: nothing asks for another.
#include "comdiagnostics.h"
#include "oleplatform.h"

namespace {

thread_local int initCount = 0;

}  // namespace

HRESULT CoInitialize(LPVOID pvReserved) {
  if (pvReserved) return E_INVALIDARG;
  return ++initCount == 1 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (initCount > 0) --initCount;
}

// OLE shares the apartment and its count.
HRESULT OleInitialize(LPVOID pvReserved) { return CoInitialize(pvReserved); }

void OleUninitialize() { CoUninitialize(); }

int ApartmentInitCount() noexcept { return initCount; }
