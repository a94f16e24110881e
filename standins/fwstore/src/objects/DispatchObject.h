// The firewall's objects: IUnknown of base/ComObject.h, the object counted
// among the live ones (LiveObject), and IDispatch through a DispatchTable.
// `Interface` is IDispatch or an interface derived from it, whose own id
// comes among `MoreIds`.
#pragma once

#include <oleplatform.h>

#include "DispatchTable.h"
#include "LiveObject.h"
#include "base/ComObject.h"

template <typename Interface, const IID&... MoreIds>
class DispatchObject : public ComObject<Interface, IID_IDispatch, MoreIds...>, protected MemberHandler {
 public:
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

 private:
  DispatchTable table_;
  LiveObject live_;
};
