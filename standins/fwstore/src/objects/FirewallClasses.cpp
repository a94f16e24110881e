#include "fwstore/FirewallClasses.h"

#include "PolicyObject.h"
#include "RuleObject.h"
#include "base/ComFailure.h"
#include "fwstore/RuleStore.h"

namespace {

template <typename Object>
HRESULT HandOut(const ComPtr<Object>& object, REFIID riid, void** ppv) {
  return object->QueryInterface(riid, ppv);
}

}  // namespace

HRESULT CreateFirewallObject(REFCLSID clsid, REFIID riid, void** object) noexcept {
  if (!object) return E_POINTER;
  *object = nullptr;
  try {
    if (clsid == CLSID_FwStorePolicy2) return HandOut(PolicyObject::Create(RuleStorePath()), riid, object);
    if (clsid == CLSID_FwStoreRule) return HandOut(RuleObject::Create(RuleValues::Defaults()), riid, object);
    return E_INVALIDARG;
  } catch (...) {
    // The store's place cannot be named (FWSTORE_PATH that no file name can
    // hold): the firewall's code, as a class factory has no EXCEPINFO.
    return HResultOfCaughtException();
  }
}
