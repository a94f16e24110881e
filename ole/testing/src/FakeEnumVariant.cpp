#include "ole/testing/FakeEnumVariant.h"

#include <utility>

namespace {

HRESULT CopyOut(const Variant& item, VARIANT& destination) {
  VariantInit(&destination);
  // The system declares the source non-const; it is only read.
  return VariantCopy(&destination, const_cast<VARIANT*>(&item.get()));
}

}  // namespace

ComPtr<FakeEnumVariant> FakeEnumVariant::Create(std::vector<Variant> items) {
  return ComPtr<FakeEnumVariant>(new FakeEnumVariant(std::move(items)));
}

void FakeEnumVariant::FailAt(std::size_t position, HRESULT status, bool deliver) {
  failing_ = true;
  failPosition_ = position;
  failStatus_ = status;
  failDelivers_ = deliver;
}

HRESULT STDMETHODCALLTYPE FakeEnumVariant::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) {
  ++nextCalls_;
  if (!rgVar || (!pCeltFetched && celt != 1)) return E_INVALIDARG;
  ULONG fetched = 0;
  HRESULT status = S_OK;
  while (fetched < celt) {
    if (failing_ && position_ == failPosition_) {
      if (failDelivers_ && position_ < items_.size()) {
        if (FAILED(CopyOut(items_[position_], rgVar[fetched]))) break;
        ++position_;
        ++fetched;
      }
      status = failStatus_;
      break;
    }
    if (position_ >= items_.size()) {
      status = S_FALSE;
      break;
    }
    const HRESULT hr = CopyOut(items_[position_], rgVar[fetched]);
    if (FAILED(hr)) {
      status = hr;
      break;
    }
    ++position_;
    ++fetched;
  }
  if (pCeltFetched) *pCeltFetched = fetched;
  return status;
}

HRESULT STDMETHODCALLTYPE FakeEnumVariant::Skip(ULONG celt) {
  const std::size_t left = items_.size() - position_;
  if (celt > left) {
    position_ = items_.size();
    return S_FALSE;
  }
  position_ += celt;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeEnumVariant::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeEnumVariant::Clone(IEnumVARIANT** ppEnum) {
  if (!ppEnum) return E_POINTER;
  std::vector<Variant> copies;
  for (const auto& item : items_) copies.push_back(Variant::CopyOf(item.get()));
  auto clone = Create(std::move(copies));
  clone->position_ = position_;
  *ppEnum = clone.release();
  return S_OK;
}
