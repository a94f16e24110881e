#include "Dispatch.h"

#include "ole/Errors.h"

namespace {

// A variant may also hold the object through a reference (a VARIANT passed
// by reference, or a by-reference interface pointer), as scripts hand them on.
const VARIANT& ReadThrough(const VARIANT& value) {
  if (value.vt == (VT_VARIANT | VT_BYREF) && value.pvarVal) return *value.pvarVal;
  return value;
}

}  // namespace

ComPtr<IDispatch> DispatchOf(const VARIANT& object) {
  const VARIANT& value = ReadThrough(object);
  IUnknown* unknown = nullptr;
  switch (value.vt) {
    case VT_DISPATCH:
      if (value.pdispVal) return ComPtr<IDispatch>::AddRefOf(value.pdispVal);
      break;
    case VT_DISPATCH | VT_BYREF:
      if (value.ppdispVal && *value.ppdispVal) return ComPtr<IDispatch>::AddRefOf(*value.ppdispVal);
      break;
    case VT_UNKNOWN:
      unknown = value.punkVal;
      break;
    case VT_UNKNOWN | VT_BYREF:
      unknown = value.ppunkVal ? *value.ppunkVal : nullptr;
      break;
    default:
      break;
  }
  if (!unknown) throw EVariantInvalidOpError();
  auto dispatch = ComPtr<IUnknown>::AddRefOf(unknown).Query<IDispatch>(IID_IDispatch);
  if (!dispatch) throw EOleError(FromUtf8("Variant does not reference an automation object"));
  return dispatch;
}
