#include "fwstore/FirewallClasses.h"

#include <comregistry.h>

#include "PolicyObject.h"
#include "RuleObject.h"
#include "fwstore/RuleStore.h"

namespace {

template <typename Object>
HRESULT HandOut(const ComPtr<Object>& object, REFIID riid, void** ppv) {
  return object->QueryInterface(riid, ppv);
}

}  // namespace

HRESULT RegisterFirewallClasses() {
  // The registry turns std::bad_alloc escaping a factory into E_OUTOFMEMORY.
  HRESULT hr = CoRegisterClass(u"HNetCfg.FwPolicy2", CLSID_FwStorePolicy2, [](REFIID riid, void** ppv) {
    return HandOut(PolicyObject::Create(RuleStorePath()), riid, ppv);
  });
  if (FAILED(hr)) return hr;
  return CoRegisterClass(u"HNetCfg.FWRule", CLSID_FwStoreRule, [](REFIID riid, void** ppv) {
    return HandOut(RuleObject::Create(RuleValues::Defaults()), riid, ppv);
  });
}
