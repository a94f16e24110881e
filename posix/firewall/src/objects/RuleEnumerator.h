// IEnumVARIANT over the rules as the store held them when _NewEnum was read;
// each element is a new rule object (VT_DISPATCH).
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include <oleplatform.h>

#include "fwstore/RuleValues.h"
#include "ole/ComPtr.h"

class RuleEnumerator final : public IEnumVARIANT {
 public:
  using Snapshot = std::shared_ptr<const std::vector<RuleValues>>;
  static ComPtr<RuleEnumerator> Create(Snapshot rules, std::size_t position = 0);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* elements, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override;

 private:
  RuleEnumerator(Snapshot rules, std::size_t position) : rules_(std::move(rules)), position_(position) {}
  ~RuleEnumerator() = default;

  std::atomic<ULONG> references_{1};
  Snapshot rules_;
  std::size_t position_;
};
