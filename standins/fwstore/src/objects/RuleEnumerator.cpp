#include "RuleEnumerator.h"

#include "RuleObject.h"
#include "base/ComFailure.h"

ComPtr<RuleEnumerator> RuleEnumerator::Create(const std::string& storeFileName) {
  return ComPtr<RuleEnumerator>(new RuleEnumerator(storeFileName, std::make_unique<RuleWalk>(storeFileName)));
}

// A caller that met the end would take the rules before it for the whole
// store, so the call that would pass the point of failure reports it, and
// does nothing else: the rules before it are still there for smaller steps.
HRESULT RuleEnumerator::Reach(ULONG count, ULONG& reached) noexcept {
  try {
    const std::size_t ready = walk_->Ready(count);
    if (ready < count && walk_->Failure()) return walk_->Failure()->Code();
    reached = static_cast<ULONG>(ready);
    return S_OK;
  } catch (...) {
    return HResultOfCaughtException();
  }
}

HRESULT RuleEnumerator::Next(ULONG count, VARIANT* elements, ULONG* fetched) {
  if (fetched) *fetched = 0;
  if (count == 0) return S_OK;
  if (!elements) return E_POINTER;
  ULONG reached = 0;
  if (const HRESULT failed = Reach(count, reached); FAILED(failed)) return failed;
  ULONG made = 0;
  try {
    for (; made < reached; ++made) {
      ComPtr<RuleObject> rule = RuleObject::Create(storeFileName_, walk_->Take());
      VariantInit(&elements[made]);
      elements[made].vt = VT_DISPATCH;
      elements[made].pdispVal = static_cast<IDispatch*>(rule.release());
    }
  } catch (...) {
    // The rules taken are gone from the walk with their objects: the walk
    // goes on after them, as after rules handed out.
    for (ULONG i = 0; i < made; ++i) VariantClear(&elements[i]);
    return HResultOfCaughtException();
  }
  if (fetched) *fetched = made;
  return made == count ? S_OK : S_FALSE;
}

HRESULT RuleEnumerator::Skip(ULONG count) {
  ULONG reached = 0;
  if (const HRESULT failed = Reach(count, reached); FAILED(failed)) return failed;
  for (ULONG i = 0; i < reached; ++i) walk_->Drop();
  return reached == count ? S_OK : S_FALSE;
}

HRESULT RuleEnumerator::Reset() {
  try {
    walk_ = std::make_unique<RuleWalk>(storeFileName_);
    return S_OK;
  } catch (...) {
    return HResultOfCaughtException();
  }
}

HRESULT RuleEnumerator::Clone(IEnumVARIANT** copy) {
  if (!copy) return E_POINTER;
  *copy = nullptr;
  try {
    *copy = ComPtr<RuleEnumerator>(new RuleEnumerator(storeFileName_, std::make_unique<RuleWalk>(*walk_))).release();
    return S_OK;
  } catch (...) {
    return HResultOfCaughtException();
  }
}
