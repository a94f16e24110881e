#include "ApartmentProbe.h"

#include <oleplatform.h>

bool ApartmentOpen() {
  const HRESULT hr = CoInitialize(nullptr);
  if (SUCCEEDED(hr)) CoUninitialize();
  // A multi-threaded apartment refuses the single-threaded one, but is open.
  return hr == S_FALSE || hr == RPC_E_CHANGED_MODE;
}
