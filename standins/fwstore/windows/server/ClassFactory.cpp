#include "ClassFactory.h"

#include <atomic>

#include "base/ComObject.h"
#include "fwstore/FirewallClasses.h"

namespace {

std::atomic<long> serverLocks{0};

// While a class object exists it holds the module as a lock would.
class FirewallClassFactory final : public ComObject<IClassFactory, IID_IClassFactory> {
 public:
  explicit FirewallClassFactory(const CLSID& clsid) noexcept : clsid_(clsid) { ++serverLocks; }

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
  ~FirewallClassFactory() override { --serverLocks; }

  const CLSID clsid_;
};

}  // namespace

ComPtr<IClassFactory> ClassFactoryOf(REFCLSID clsid) {
  if (clsid != CLSID_FwStorePolicy2 && clsid != CLSID_FwStoreRule) return ComPtr<IClassFactory>();
  return ComPtr<IClassFactory>(new FirewallClassFactory(clsid));
}

long ServerLocks() noexcept {
  return serverLocks.load();
}
