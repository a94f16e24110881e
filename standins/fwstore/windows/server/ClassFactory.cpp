/*
 * Makes class objects for the policy and rule classes, each remembering its class id and passing
 * it to CreateFirewallObject. Live class objects and LockServer calls are counted apart and summed
 * in ServerLocks.
 */
#include "ClassFactory.h"

#include <atomic>

#include "base/ComObject.h"
#include "base/LiveCount.h"
#include "fwstore/FirewallClasses.h"

namespace {

// Atomic because clients may call LockServer from several threads at once.
std::atomic<long> locks{0};

struct ClassObjectKind;

class FirewallClassFactory final : public ComObject<IClassFactory, IID_IClassFactory> {
 public:
  explicit FirewallClassFactory(const CLSID& clsid) noexcept : clsid_(clsid) {}

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Aggregation is refused; the out pointer is already null by then, as COM requires on failure.
    if (outer) return CLASS_E_NOAGGREGATION;
    return CreateFirewallObject(clsid_, riid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
      ++locks;
    } else {
      --locks;
    }
    return S_OK;
  }

 private:
  ~FirewallClassFactory() override = default;

  const CLSID clsid_;
  // Never read here: its lifetime alone adds this object to the count.
  LiveCount<ClassObjectKind> live_;
};

}  // namespace

ComPtr<IClassFactory> ClassFactoryOf(REFCLSID clsid) {
  if (clsid != CLSID_FwStorePolicy2 && clsid != CLSID_FwStoreRule) return ComPtr<IClassFactory>();
  return ComPtr<IClassFactory>(new FirewallClassFactory(clsid));
}

long ServerLocks() noexcept {
  return LiveCount<ClassObjectKind>::Now() + locks.load();
}
