/*
 * Implements the fake COM objects with plain, non-atomic counters. No count leads to deletion, so
 * an object stays valid at zero. Invoke counts a call before refusing it, which lets a test prove
 * that no member was tried.
 */
#include "CountingObject.h"

HRESULT CountingObject::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  // The result was cleared first, so a refused interface leaves null behind; a granted one carries
  // a reference the caller must release.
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

HRESULT CountingObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  ++invokes_;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT CountingUnknown::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (riid != IID_IUnknown) return E_NOINTERFACE;
  *ppvObject = this;
  AddRef();
  return S_OK;
}
