#include "ole/testing/FakeDispatch.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "base/AsciiCase.h"
#include "ole/Bstr.h"

namespace {

BSTR NewBstrOrNull(const OleString& text) { return text.empty() ? nullptr : Bstr::Copy(text).release(); }

void Fill(EXCEPINFO& info, const FakeException& exception) {
  info.wCode = exception.wCode;
  info.scode = exception.scode;
  info.bstrDescription = NewBstrOrNull(exception.description);
  info.bstrSource = NewBstrOrNull(exception.source);
}

// A deferred fill-in is a bare function pointer: what it fills in is found
// by the address of the EXCEPINFO it is called with.
std::map<EXCEPINFO*, FakeException>& PendingFillIns() {
  static std::map<EXCEPINFO*, FakeException> pending;
  return pending;
}

HRESULT STDMETHODCALLTYPE DeferredFillIn(EXCEPINFO* info) {
  auto& pending = PendingFillIns();
  auto it = pending.find(info);
  if (it == pending.end()) return E_UNEXPECTED;
  Fill(*info, it->second);
  pending.erase(it);
  return S_OK;
}

RecordedArgument Record(const VARIANT& argument) {
  RecordedArgument recorded;
  recorded.vt = argument.vt;
  if (argument.vt & VT_BYREF) recorded.reference = argument.byref;
  const VARIANT* value = &argument;
  if (argument.vt == (VT_VARIANT | VT_BYREF) && argument.pvarVal) value = argument.pvarVal;
  switch (value->vt & ~VT_BYREF) {
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (value->vt & VT_BYREF)
        recorded.object = value->ppunkVal ? *value->ppunkVal : nullptr;
      else
        recorded.object = value->punkVal;
      break;
    default:
      // VariantCopyInd reads through references; the system declares it non-const.
      if (FAILED(VariantCopyInd(&recorded.value.get(), const_cast<VARIANT*>(value)))) recorded.value.reset();
  }
  return recorded;
}

}  // namespace

HRESULT RaiseFakeException(const FakeException& exception, EXCEPINFO* info) {
  if (info) {
    *info = EXCEPINFO{};
    if (exception.deferred) {
      PendingFillIns()[info] = exception;
      info->pfnDeferredFillIn = &DeferredFillIn;
    } else {
      Fill(*info, exception);
    }
  }
  return DISP_E_EXCEPTION;
}

ComPtr<FakeDispatch> FakeDispatch::Create() { return ComPtr<FakeDispatch>(new FakeDispatch()); }

std::size_t FakeDispatch::PendingDeferredFillIns() { return PendingFillIns().size(); }

FakeDispatch::Member& FakeDispatch::MemberNamed(OleStringView name) {
  for (auto& member : members_)
    if (AsciiEqualIgnoreCase<OLECHAR>(member.name, name)) return member;
  members_.emplace_back();
  members_.back().name = OleString(name);
  return members_.back();
}

const FakeDispatch::Member* FakeDispatch::Find(OleStringView name) const {
  for (const auto& member : members_)
    if (AsciiEqualIgnoreCase<OLECHAR>(member.name, name)) return &member;
  return nullptr;
}

void FakeDispatch::OnGet(OleStringView name, Getter getter) { MemberNamed(name).getter = std::move(getter); }
void FakeDispatch::OnPut(OleStringView name, Putter putter) { MemberNamed(name).putter = std::move(putter); }
void FakeDispatch::OnCall(OleStringView name, Method method) { MemberNamed(name).method = std::move(method); }

void FakeDispatch::AddProperty(OleStringView name, Variant initial) {
  Member& member = MemberNamed(name);
  member.isProperty = true;
  member.value = std::move(initial);
  Variant* stored = &member.value;  // deque elements stay where they are
  member.getter = [stored](Variant& result) {
    result = Variant::CopyOf(stored->get());
    return S_OK;
  };
  member.putter = [stored](const VARIANT& value) {
    Variant copy;
    const HRESULT hr = VariantCopyInd(&copy.get(), const_cast<VARIANT*>(&value));
    if (SUCCEEDED(hr)) *stored = std::move(copy);
    return hr;
  };
}

const VARIANT& FakeDispatch::PropertyValue(OleStringView name) const {
  const Member* member = Find(name);
  if (!member || !member->isProperty) throw std::out_of_range("no such property on the fake");
  return member->value.get();
}

void FakeDispatch::FailWith(OleStringView name, HRESULT status) {
  MemberNamed(name).failure = Failure{true, status, false, {}};
}

void FakeDispatch::FailWith(OleStringView name, FakeException exception) {
  MemberNamed(name).failure = Failure{true, DISP_E_EXCEPTION, true, std::move(exception)};
}

void FakeDispatch::StopFailing(OleStringView name) { MemberNamed(name).failure = Failure{}; }

void FakeDispatch::FailLookup(OleStringView name, HRESULT status) {
  Member& member = MemberNamed(name);
  member.lookupFails = true;
  member.lookupStatus = status;
}

std::vector<OleString> FakeDispatch::CallNames() const {
  std::vector<OleString> names;
  for (const auto& call : calls_) names.push_back(call.name);
  return names;
}

HRESULT STDMETHODCALLTYPE FakeDispatch::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE FakeDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                                      DISPID* rgDispId) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
  lookups_.emplace_back(rgszNames[0]);
  for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  for (std::size_t index = 0; index < members_.size(); ++index) {
    const Member& member = members_[index];
    if (!AsciiEqualIgnoreCase<OLECHAR>(member.name, rgszNames[0])) continue;
    if (member.lookupFails) return member.lookupStatus;
    rgDispId[0] = static_cast<DISPID>(index + 1);
    // The fake's members take no named parameters.
    return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT STDMETHODCALLTYPE FakeDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                               DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                               EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (dispIdMember < 1 || static_cast<std::size_t>(dispIdMember) > members_.size()) return DISP_E_MEMBERNOTFOUND;
  if (!pDispParams) return E_INVALIDARG;
  if (puArgErr) *puArgErr = 0;
  Member& member = members_[static_cast<std::size_t>(dispIdMember - 1)];

  RecordedCall call;
  call.name = member.name;
  call.dispid = dispIdMember;
  call.flags = wFlags;
  call.lcid = lcid;
  call.resultRequested = pVarResult != nullptr;
  for (UINT i = 0; i < pDispParams->cArgs; ++i) call.arguments.push_back(Record(pDispParams->rgvarg[i]));
  for (UINT i = 0; i < pDispParams->cNamedArgs; ++i) call.namedArguments.push_back(pDispParams->rgdispidNamedArgs[i]);
  calls_.push_back(std::move(call));

  if (member.failure.active) {
    if (member.failure.raises) return RaiseFakeException(member.failure.exception, pExcepInfo);
    return member.failure.status;
  }
  Variant result;
  HRESULT status;
  try {
    status = Dispatch(member, wFlags, *pDispParams, result);
  } catch (const FakeException& exception) {
    return RaiseFakeException(exception, pExcepInfo);
  }
  if (status == S_OK && pVarResult) *pVarResult = result.release();
  return status;
}

HRESULT FakeDispatch::Dispatch(Member& member, WORD flags, const DISPPARAMS& params, Variant& result) {
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (params.cNamedArgs != 1 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTFOUND;
    if (params.cArgs != 1) return DISP_E_BADPARAMCOUNT;
    if (!member.putter) return DISP_E_MEMBERNOTFOUND;
    return member.putter(params.rgvarg[0]);
  }
  if (params.cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  if ((flags & DISPATCH_METHOD) && member.method) {
    std::vector<VARIANT> firstToLast(params.rgvarg, params.rgvarg + params.cArgs);
    std::reverse(firstToLast.begin(), firstToLast.end());
    return member.method(firstToLast, result);
  }
  if ((flags & DISPATCH_PROPERTYGET) && member.getter) {
    if (params.cArgs != 0) return DISP_E_BADPARAMCOUNT;
    return member.getter(result);
  }
  return DISP_E_MEMBERNOTFOUND;
}
