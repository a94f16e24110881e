// Linked into an executable, this makes the firewall's classes creatable
// from the start, as their registry entries make them on Windows.
#include <comregistry.h>

#include "fwstore/FirewallClasses.h"

namespace {

HRESULT RegisterFirewallClasses() {
  HRESULT hr = CoRegisterClass(FwPolicy2ProgId, CLSID_FwStorePolicy2, [](REFIID riid, void** ppv) {
    return CreateFirewallObject(CLSID_FwStorePolicy2, riid, ppv);
  });
  if (FAILED(hr)) return hr;
  return CoRegisterClass(FwRuleProgId, CLSID_FwStoreRule, [](REFIID riid, void** ppv) {
    return CreateFirewallObject(CLSID_FwStoreRule, riid, ppv);
  });
}

const HRESULT registered = RegisterFirewallClasses();

}  // namespace
