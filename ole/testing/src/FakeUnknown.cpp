#include "ole/testing/FakeUnknown.h"

ComPtr<FakeUnknown> FakeUnknown::Create() { return ComPtr<FakeUnknown>(new FakeUnknown()); }

HRESULT STDMETHODCALLTYPE FakeUnknown::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown)) {
    AddRef();
    *ppv = static_cast<IUnknown*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE FakeUnknown::AddRef() { return references_.Increment(); }

ULONG STDMETHODCALLTYPE FakeUnknown::Release() {
  const ULONG left = references_.Decrement();
  if (left == 0) delete this;
  return left;
}
