#include "RuleEnumerator.h"

#include <new>

#include "fwstore/EFirewallFailure.h"
#include "ole/Variant.h"

namespace {

// What a failure inside a member becomes: IEnumVARIANT has no EXCEPINFO, so
// the firewall's code alone.
HRESULT CodeOfCurrentFailure() noexcept {
  try {
    throw;
  } catch (const EFirewallFailure& failure) {
    return failure.Code();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace

ComPtr<RuleEnumerator> RuleEnumerator::Create(std::string storeFileName) {
  std::unique_ptr<RuleCursor> cursor = RuleCursor::Open(storeFileName);
  return ComPtr<RuleEnumerator>(new RuleEnumerator(std::move(storeFileName), std::move(cursor), false));
}

RuleEnumerator::~RuleEnumerator() {
  LeaveRule();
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

// A rule object someone still holds gets its own copy of the values and is
// no longer the enumerator's.
void RuleEnumerator::LeaveRule() noexcept {
  if (!handed_ || !handed_->HeldElsewhere()) return;
  try {
    handed_->KeepValues();
  } catch (...) {
    handed_->LoseValues();
  }
  handed_.reset();
}

bool RuleEnumerator::ToNextRule() {
  if (handedOut_) {
    if (handed_ && handed_->HeldElsewhere()) {
      handed_->KeepValues();
      handed_.reset();
    }
    cursor_->Advance();
    handedOut_ = false;
  }
  return cursor_->OnRule();
}

// A walk cannot go back: a batch that fails part of the way releases what it
// made and reports the failure, and its rules are not handed out again. One
// element at a time (as the program and scripts ask) loses nothing: a rule
// that could not be handed out is the next call's first.
HRESULT RuleEnumerator::Next(ULONG count, VARIANT* elements, ULONG* fetched) {
  if (fetched) *fetched = 0;
  if (count == 0) return S_OK;
  if (!elements) return E_POINTER;
  if (!fetched && count != 1) return E_INVALIDARG;
  ULONG made = 0;
  try {
    for (; made < count && ToNextRule(); ++made) {
      if (handed_) {
        handed_->ReadInPlace(*cursor_);
      } else {
        handed_ = RuleObject::Create(*cursor_);
      }
      handed_->AddRef();
      VariantInit(&elements[made]);
      elements[made].vt = VT_DISPATCH;
      elements[made].pdispVal = static_cast<IDispatch*>(handed_.get());
      handedOut_ = true;
    }
  } catch (...) {
    for (ULONG i = 0; i < made; ++i) VariantClear(&elements[i]);
    return CodeOfCurrentFailure();
  }
  if (fetched) *fetched = made;
  return made == count ? S_OK : S_FALSE;
}

HRESULT RuleEnumerator::Skip(ULONG count) {
  try {
    ULONG skipped = 0;
    for (; skipped < count && ToNextRule(); ++skipped) handedOut_ = true;
    return skipped == count ? S_OK : S_FALSE;
  } catch (...) {
    return CodeOfCurrentFailure();
  }
}

HRESULT RuleEnumerator::Reset() {
  try {
    std::unique_ptr<RuleCursor> fresh = RuleCursor::Open(storeFileName_);
    LeaveRule();
    handed_.reset();
    cursor_ = std::move(fresh);
    handedOut_ = false;
    return S_OK;
  } catch (...) {
    return CodeOfCurrentFailure();
  }
}

HRESULT RuleEnumerator::Clone(IEnumVARIANT** copy) {
  if (!copy) return E_POINTER;
  *copy = nullptr;
  try {
    *copy = ComPtr<RuleEnumerator>(new RuleEnumerator(storeFileName_, cursor_->Split(), handedOut_)).release();
    return S_OK;
  } catch (...) {
    return CodeOfCurrentFailure();
  }
}
