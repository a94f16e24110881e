/*
 * Drives automation objects by member name. A get, put or call packs its arguments into DISPPARAMS
 * and goes through one Invoke, which first asks the object for the name's DISPID and then turns
 * any answer other than S_OK into EToolFailure. NewStoreObject supplies the objects, and ObjectIn
 * and EnumeratorOf unwrap the interfaces that come back inside variants.
 */
#include "LateBinding.h"

#include <cstdio>

#include "ToolPlatform.h"
#include "fwstore/FirewallClasses.h"
#include "fwstore/RuleStore.h"

namespace {

struct ExceptionInfoTraits {
  using type = EXCEPINFO;
  static type Empty() noexcept { return EXCEPINFO{}; }
  static void Close(type& info) noexcept {
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
  }
};

// Both flags together let the object answer whether it implements the name as a method or as a
// readable property, so callers need not know which.
constexpr WORD kRead = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

DISPID IdOf(IDispatch& object, const Utf16String& name) {
  // GetIDsOfNames declares its names non-const; it only reads them.
  LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
  DISPID id = DISPID_UNKNOWN;
  const HRESULT hr = object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (hr == DISP_E_UNKNOWNNAME)
    throw EToolFailure("Method '" + fwstore::ToUtf8(name) + "' not supported by automation object", hr);
  if (FAILED(hr)) throw EToolFailure(SystemText(hr), hr);
  return id;
}

// The name is resolved on each call, so an unknown member fails in IdOf before anything runs.
OwnedVariant Invoke(IDispatch& object, const Utf16String& name, WORD flags, DISPPARAMS& params) {
  const DISPID id = IdOf(object, name);
  Unique<ExceptionInfoTraits> exception;
  OwnedVariant result;
  UINT argumentError = 0;
  const HRESULT hr = object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.put(),
                                   &exception.get(), &argumentError);
  if (hr == DISP_E_EXCEPTION) {
    // The string belongs to the exception record, which frees it on leaving this function; the
    // message has to be copied out before then. A null or empty description falls through to the
    // system's text for scode.
    const BSTR description = exception.get().bstrDescription;
    if (description && SysStringLen(description) > 0)
      throw EToolFailure(fwstore::ToUtf8(Utf16View(description, SysStringLen(description))), exception.get().scode);
    throw EToolFailure(SystemText(exception.get().scode), exception.get().scode);
  }
  // A member that answers anything but S_OK has not done what was asked.
  if (hr != S_OK) throw EToolFailure(SystemText(hr), FAILED(hr) ? hr : E_FAIL);
  return result;
}

}  // namespace

std::string SystemText(HRESULT code) {
  if (std::string text = PlatformSystemText(code); !text.empty()) return text;
  char number[32];
  std::snprintf(number, sizeof number, "Error 0x%08X", static_cast<unsigned>(code));
  return number;
}

ComPtr<IDispatch> NewStoreObject(REFCLSID clsid) {
  ComPtr<IDispatch> object;
  const HRESULT hr = CreateFirewallObject(clsid, IID_IDispatch, reinterpret_cast<void**>(object.put()));
  // RuleStorePath is called here only for the EFirewallFailure it may throw; if it returns, the
  // general failure below is thrown.
  if (FAILED(hr)) {
    // The policy is refused when the store's place cannot be named (an
    // FWSTORE_PATH no file name can hold); that failure says why, where the
    // code alone does not.
    if (clsid == CLSID_FwStorePolicy2) RuleStorePath();
    throw EToolFailure(SystemText(hr), hr);
  }
  return object;
}

OwnedVariant GetValue(IDispatch& object, const Utf16String& name) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return Invoke(object, name, kRead, none);
}

void PutValue(IDispatch& object, const Utf16String& name, const VARIANT& value) {
  // The callee only reads [in] arguments; a shallow copy hands it the value as given.
  VARIANT argument = value;
  // A property put must pass its new value as a named argument with this DISPID: one argument, one
  // of them named.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&argument, &named, 1, 1};
  Invoke(object, name, DISPATCH_PROPERTYPUT, params);
}

void CallWith(IDispatch& object, const Utf16String& method, const VARIANT& argument) {
  VARIANT only = argument;
  DISPPARAMS params{&only, nullptr, 1, 0};
  Invoke(object, method, kRead, params);
}

ComPtr<IDispatch> ObjectIn(const VARIANT& value) {
  if (value.vt != VT_DISPATCH || !value.pdispVal)
    throw EToolFailure(SystemText(DISP_E_TYPEMISMATCH), DISP_E_TYPEMISMATCH);
  return ComPtr<IDispatch>::AddRefOf(value.pdispVal);
}

ComPtr<IEnumVARIANT> EnumeratorOf(IDispatch& collection) {
  const OwnedVariant enumerable = GetValue(collection, OLESTR("_NewEnum"));
  const VARIANT& value = enumerable.get();
  // Any other variant type gives a null pointer, which ends as an empty result rather than an
  // exception.
  IUnknown* object = value.vt == VT_UNKNOWN ? value.punkVal : value.vt == VT_DISPATCH ? value.pdispVal : nullptr;
  return ComPtr<IUnknown>::AddRefOf(object).Query<IEnumVARIANT>(IID_IEnumVARIANT);
}
