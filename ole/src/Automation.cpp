#include "ole/Automation.h"

#include <algorithm>
#include <vector>

#include "Dispatch.h"
#include "base/BstrText.h"
#include "ole/Errors.h"

namespace {

constexpr WORD ReadFlags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

[[noreturn]] void ThrowCreationError(HRESULT hr, const OleString& progId) {
  throw EOleSysError(SystemErrorText(hr) + FromUtf8(", ProgID: \"") + progId + FromUtf8("\""), hr);
}

}  // namespace

Variant CreateOleObject(const OleString& progId) {
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid);
  if (FAILED(hr)) ThrowCreationError(hr, progId);
  ComPtr<IDispatch> object;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                        reinterpret_cast<void**>(object.put()));
  if (FAILED(hr)) ThrowCreationError(hr, progId);
  Variant result;
  result.get().vt = VT_DISPATCH;
  result.get().pdispVal = object.release();
  return result;
}

Variant GetProperty(const VARIANT& object, const OLECHAR* name) {
  auto dispatch = DispatchOf(object);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return InvokeByName(*dispatch.get(), name, ReadFlags, none, true);
}

void SetProperty(const VARIANT& object, const OLECHAR* name, const VARIANT& value) {
  auto dispatch = DispatchOf(object);
  // The callee only reads [in] arguments; a shallow copy hands it the value
  // exactly as given, by-reference forms included.
  VARIANT argument = value;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&argument, &named, 1, 1};
  InvokeByName(*dispatch.get(), name, DISPATCH_PROPERTYPUT, params, false);
}

Variant CallMethod(const VARIANT& object, const OLECHAR* name, std::initializer_list<VARIANT> arguments) {
  auto dispatch = DispatchOf(object);
  std::vector<VARIANT> lastToFirst(arguments.begin(), arguments.end());
  std::reverse(lastToFirst.begin(), lastToFirst.end());
  DISPPARAMS params{lastToFirst.data(), nullptr, static_cast<UINT>(lastToFirst.size()), 0};
  return InvokeByName(*dispatch.get(), name, ReadFlags, params, true);
}

ComPtr<IEnumVARIANT> GetEnumerator(const VARIANT& collection) {
  Variant enumerable = GetProperty(collection, OLESTR("_NewEnum"));
  IUnknown* object = nullptr;
  if (enumerable.Type() == VT_UNKNOWN) object = enumerable.get().punkVal;
  if (enumerable.Type() == VT_DISPATCH) object = enumerable.get().pdispVal;
  if (!object) return {};
  return ComPtr<IUnknown>::AddRefOf(object).Query<IEnumVARIANT>(IID_IEnumVARIANT);
}

bool NextElement(IEnumVARIANT& enumerator, Variant& element) {
  ULONG fetched = 0;
  const HRESULT status = enumerator.Next(1, element.put(), &fetched);
  if (status == S_OK) return true;
  // Whatever an odd enumerator left behind with another status is dropped.
  element.reset();
  OleCheck(status);
  return false;
}

OleString VariantToText(const VARIANT& value) {
  Variant text;
  // The system's declaration is not const-correct; the source is only read.
  OleCheck(VariantChangeType(text.put(), const_cast<VARIANT*>(&value), 0, VT_BSTR));
  return BstrText(text.get().bstrVal);
}
