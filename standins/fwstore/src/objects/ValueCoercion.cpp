/*
 * Converts the VARIANTs callers pass into the types the members take. Text, number and flag go
 * through Converted, while objects are only unwrapped and never converted from another type.
 */
#include "ValueCoercion.h"

#include <new>

#include "DispatchTable.h"
#include "base/OwnedVariant.h"

namespace {

// Windows declares the source of VariantCopyInd without const; it only reads it.
VARIANT* Source(const VARIANT& value) {
  return const_cast<VARIANT*>(&value);
}

OwnedVariant Converted(const VARIANT& value, VARTYPE type, UINT slot) {
  OwnedVariant direct;
  // Follows a reference and copies the value first, so that the conversion works on a copy of its
  // own.
  HRESULT hr = VariantCopyInd(direct.put(), Source(value));
  OwnedVariant converted;
  if (SUCCEEDED(hr)) hr = VariantChangeType(converted.put(), &direct.get(), 0, type);
  // Running out of memory is no fault of the argument, so it is not reported against its slot.
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(hr)) throw EArgumentMismatch(hr, slot);
  return converted;
}

}  // namespace

OleString CoerceToText(const VARIANT& value, UINT slot) {
  const OwnedVariant text = Converted(value, VT_BSTR, slot);
  const BSTR chars = text.get().bstrVal;
  // A null BSTR means empty text. The stored length is used because a BSTR may contain null
  // characters.
  return chars ? OleString(chars, SysStringLen(chars)) : OleString();
}

std::int32_t CoerceToInt32(const VARIANT& value, UINT slot) {
  return Converted(value, VT_I4, slot).get().lVal;
}

bool CoerceToBool(const VARIANT& value, UINT slot) {
  return Converted(value, VT_BOOL, slot).get().boolVal != VARIANT_FALSE;
}

bool IsNullValue(const VARIANT& value) noexcept {
  if (value.vt == VT_NULL) return true;
  return value.vt == (VT_VARIANT | VT_BYREF) && value.pvarVal && value.pvarVal->vt == VT_NULL;
}

ComPtr<IUnknown> CoerceToObject(const VARIANT& value, UINT slot) {
  OwnedVariant direct;
  const HRESULT hr = VariantCopyInd(direct.put(), Source(value));
  if (FAILED(hr)) throw EArgumentMismatch(hr, slot);
  switch (direct.get().vt) {
    case VT_DISPATCH:
      // Takes a reference of its own, since the copy gives up its one on return.
      return ComPtr<IUnknown>::AddRefOf(direct.get().pdispVal);
    case VT_UNKNOWN:
      return ComPtr<IUnknown>::AddRefOf(direct.get().punkVal);
    default:
      throw EArgumentMismatch(DISP_E_TYPEMISMATCH, slot);
  }
}
