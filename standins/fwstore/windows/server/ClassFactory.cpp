#include "ClassFactory.h"

#include <atomic>

#include "fwstore/FirewallClasses.h"

namespace {

std::atomic<long> serverLocks{0};

class FirewallClassFactory final : public IClassFactory {
 public:
  explicit FirewallClassFactory(const CLSID& clsid) : clsid_(clsid) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  // The object itself lives as long as the module; its references only
  // keep the module loaded.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++serverLocks); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--serverLocks); }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return CreateFirewallObject(clsid_, riid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
      ++serverLocks;
    } else {
      --serverLocks;
    }
    return S_OK;
  }

 private:
  const CLSID& clsid_;
};

FirewallClassFactory policyFactory(CLSID_FwStorePolicy2);
FirewallClassFactory ruleFactory(CLSID_FwStoreRule);

}  // namespace

IClassFactory* ClassFactoryOf(REFCLSID clsid) noexcept {
  if (clsid == CLSID_FwStorePolicy2) return &policyFactory;
  if (clsid == CLSID_FwStoreRule) return &ruleFactory;
  return nullptr;
}

long ServerLocks() noexcept {
  return serverLocks.load();
}
