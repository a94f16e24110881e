// The one IUnknown for the COM objects this tree implements, the rule
// store's objects and the tests' fakes alike: a reference count that starts
// with the creator's reference, the object deleting itself with the last
// Release, and QueryInterface answering IUnknown and the interface ids
// listed. `Interface` is the object's one interface chain (IDispatch,
// IEnumVARIANT, ...); every id listed names it or one of its bases, so
// each is handed out as the same pointer.
#pragma once

#include <atomic>

#include <oleplatform.h>

template <typename Interface, const IID&... Ids>
class ComObject : public Interface {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!Answers(riid)) return E_NOINTERFACE;
    *object = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;
  // The references held now, for tests that prove each one is given back.
  ULONG References() const noexcept { return references_.load(); }

 private:
  static bool Answers(REFIID riid) noexcept { return riid == IID_IUnknown || ((riid == Ids) || ...); }

  std::atomic<ULONG> references_{1};
};
