// A COM object with IUnknown only: an object that is no automation object.
#pragma once

#include <oleplatform.h>

#include "base/ComPtr.h"
#include "ole/testing/FakeObjects.h"

class FakeUnknown final : public IUnknown {
 public:
  static ComPtr<FakeUnknown> Create();

  ULONG RefCount() const noexcept { return references_.Value(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

 private:
  FakeUnknown() = default;
  ~FakeUnknown() = default;
  FakeRefCount references_;
};
