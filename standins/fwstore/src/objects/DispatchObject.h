// IUnknown and IDispatch for the firewall's objects: a real reference count
// (the object deletes itself with the last Release) and IDispatch through a
// DispatchTable. `Interface` is IDispatch or an interface derived from it.
#pragma once

#include <atomic>

#include <oleplatform.h>

#include "DispatchTable.h"
#include "LiveObject.h"

template <typename Interface>
class DispatchObject : public Interface, protected MemberHandler {
 public:
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
    } else if (void* other = OtherInterface(riid)) {
      *object = other;
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    return table_.GetIDsOfNames(riid, names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argumentError) override {
    return table_.Invoke(*this, id, riid, flags, params, result, exception, argumentError);
  }

 protected:
  explicit DispatchObject(DispatchTable table) : table_(table) {}
  virtual ~DispatchObject() = default;
  // Interfaces beyond IUnknown and IDispatch (without AddRef).
  virtual void* OtherInterface(REFIID) noexcept { return nullptr; }

 private:
  std::atomic<ULONG> references_{1};
  DispatchTable table_;
  LiveObject live_;
};
