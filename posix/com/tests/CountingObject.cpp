#include "CountingObject.h"

CountingObject::CountingObject() { VariantInit(&default_); }

CountingObject::~CountingObject() { VariantClear(&default_); }

void CountingObject::SetDefaultValue(const VARIANT& value) {
  VariantCopy(&default_, &value);
  hasDefault_ = true;
}

HRESULT CountingObject::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (riid != IID_IUnknown && riid != IID_IDispatch) return E_NOINTERFACE;
  *ppvObject = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

ULONG CountingObject::AddRef() { return static_cast<ULONG>(++references_); }

ULONG CountingObject::Release() { return static_cast<ULONG>(--references_); }

HRESULT CountingObject::GetTypeInfoCount(UINT* pctinfo) {
  if (pctinfo) *pctinfo = 0;
  return S_OK;
}

HRESULT CountingObject::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT CountingObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

HRESULT CountingObject::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS*, VARIANT* pVarResult,
                               EXCEPINFO*, UINT*) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (dispIdMember != DISPID_VALUE || !hasDefault_ || !(wFlags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
  ++defaultReads_;
  return pVarResult ? VariantCopy(pVarResult, &default_) : S_OK;
}

HRESULT CountingUnknown::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (riid != IID_IUnknown) return E_NOINTERFACE;
  *ppvObject = this;
  AddRef();
  return S_OK;
}
