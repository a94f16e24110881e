// An IEnumVARIANT over a fixed list of values, as a collection's _NewEnum
// hands out, with a status that can go wrong at a chosen position.
//
//   std::vector<Variant> items;
//   items.push_back(Variant::Dispatch(rule.get()));
//   auto enumerator = FakeEnumVariant::Create(std::move(items));
//   enumerator->FailAt(1, E_FAIL);   // the second Next answers E_FAIL
//
// Next(celt, ...) copies the values out (the caller owns the copies): S_OK
// when all celt were delivered, S_FALSE when fewer; *pCeltFetched is set
// unless null, which is allowed only for celt == 1 (else E_INVALIDARG).
#pragma once

#include <cstddef>
#include <vector>

#include <oleplatform.h>

#include "base/ComPtr.h"
#include "ole/Variant.h"
#include "ole/testing/FakeObjects.h"

class FakeEnumVariant final : public FakeObject<IEnumVARIANT, IID_IEnumVARIANT> {
 public:
  static ComPtr<FakeEnumVariant> Create(std::vector<Variant> items);

  // When Next is called at `position` (0 = before the first element), it
  // answers `status`. With `deliver`, the element at that position is still
  // handed out and counted as fetched (an enumerator that reports a failure
  // or S_FALSE together with an element); otherwise nothing is.
  void FailAt(std::size_t position, HRESULT status, bool deliver = false);

  std::size_t NextCalls() const noexcept { return nextCalls_; }
  std::size_t Position() const noexcept { return position_; }

  // IEnumVARIANT
  HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** ppEnum) override;

 private:
  explicit FakeEnumVariant(std::vector<Variant> items) : items_(std::move(items)) {}
  ~FakeEnumVariant() override = default;

  std::vector<Variant> items_;
  std::size_t position_ = 0;
  std::size_t nextCalls_ = 0;
  bool failing_ = false;
  std::size_t failPosition_ = 0;
  HRESULT failStatus_ = S_OK;
  bool failDelivers_ = false;
};
