// A fake automation object that counts its references and can answer a read
// of its default member (DISPID_VALUE). Tests own it; Release never deletes,
// so the count can be read after the code under test let go of it.
#pragma once

#include "oleplatform.h"

class CountingObject final : public IDispatch {
 public:
  CountingObject();
  ~CountingObject();
  CountingObject(const CountingObject&) = delete;
  CountingObject& operator=(const CountingObject&) = delete;

  // Without a default value, reading DISPID_VALUE fails with DISP_E_MEMBERNOTFOUND.
  void SetDefaultValue(const VARIANT& value);
  long References() const noexcept { return references_; }
  int DefaultReads() const noexcept { return defaultReads_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                          DISPID* rgDispId) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

 private:
  long references_ = 1;  // the test's own
  int defaultReads_ = 0;
  bool hasDefault_ = false;
  VARIANT default_;
};

// An object with IUnknown only: no automation interface to read a value through.
class CountingUnknown final : public IUnknown {
 public:
  long References() const noexcept { return references_; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references_); }

 private:
  long references_ = 1;
};
