#include "RuleEnumerator.h"

#include <algorithm>
#include <new>

#include "RuleObject.h"
#include "ole/Variant.h"

ComPtr<RuleEnumerator> RuleEnumerator::Create(Snapshot rules, std::size_t position) {
  return ComPtr<RuleEnumerator>(new RuleEnumerator(std::move(rules), position));
}

HRESULT RuleEnumerator::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid != IID_IUnknown && riid != IID_IEnumVARIANT) return E_NOINTERFACE;
  *object = static_cast<IEnumVARIANT*>(this);
  AddRef();
  return S_OK;
}

ULONG RuleEnumerator::AddRef() {
  return ++references_;
}

ULONG RuleEnumerator::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT RuleEnumerator::Next(ULONG count, VARIANT* elements, ULONG* fetched) {
  if (fetched) *fetched = 0;
  if (count == 0) return S_OK;
  if (!elements) return E_POINTER;
  if (!fetched && count != 1) return E_INVALIDARG;
  const std::size_t available = std::min<std::size_t>(count, rules_->size() - position_);
  std::size_t made = 0;
  try {
    for (; made < available; ++made) {
      ComPtr<RuleObject> rule = RuleObject::Create((*rules_)[position_ + made]);
      VariantInit(&elements[made]);
      elements[made].vt = VT_DISPATCH;
      elements[made].pdispVal = static_cast<IDispatch*>(rule.release());
    }
  } catch (const std::bad_alloc&) {
    // All or nothing: the caller gets no half-delivered batch to release.
    for (std::size_t i = 0; i < made; ++i) VariantClear(&elements[i]);
    return E_OUTOFMEMORY;
  }
  position_ += made;
  if (fetched) *fetched = static_cast<ULONG>(made);
  return made == count ? S_OK : S_FALSE;
}

HRESULT RuleEnumerator::Skip(ULONG count) {
  const std::size_t skipped = std::min<std::size_t>(count, rules_->size() - position_);
  position_ += skipped;
  return skipped == count ? S_OK : S_FALSE;
}

HRESULT RuleEnumerator::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT RuleEnumerator::Clone(IEnumVARIANT** copy) {
  if (!copy) return E_POINTER;
  *copy = nullptr;
  try {
    *copy = Create(rules_, position_).release();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
