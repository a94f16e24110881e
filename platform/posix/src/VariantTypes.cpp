/*
 * Decides which VARIANT types are accepted, and splits reading a value from owning it. ReadThrough
 * follows a reference to give a borrowed view, whose string or object still belongs to the source;
 * OwnCopyOf turns such a view into a value that the caller must clear. ReadThrough expects the
 * source's own type to have been checked already.
 */
#include "VariantTypes.h"

bool IsValidVariantType(VARTYPE vt) noexcept {
  // Refuses flags other than VT_BYREF: an array of VT_I4, 0x2003, fails here.
  if (vt & ~(VT_BYREF | VT_TYPEMASK)) return false;
  const bool byRef = (vt & VT_BYREF) != 0;
  switch (vt & VT_TYPEMASK) {
    case VT_EMPTY:
    case VT_NULL:
      return !byRef;
    case VT_VARIANT:
      return byRef;
    case VT_I2:
    case VT_I4:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_BOOL:
    case VT_UNKNOWN:
      return true;
    default:
      return false;
  }
}

namespace {

HRESULT ReadScalarThrough(const VARIANT& source, VARIANT& value) noexcept {
  if (!source.byref) return E_INVALIDARG;
  VariantInit(&value);
  // VT_I4 by reference, 0x4003, becomes plain VT_I4, 3.
  value.vt = static_cast<VARTYPE>(source.vt & ~VT_BYREF);
  switch (value.vt) {
    case VT_I2: value.iVal = *source.piVal; break;
    case VT_BOOL: value.boolVal = *source.pboolVal; break;
    case VT_I4: value.lVal = *source.plVal; break;
    case VT_BSTR: value.bstrVal = *source.pbstrVal; break;
    case VT_DISPATCH: value.pdispVal = *source.ppdispVal; break;
    case VT_UNKNOWN: value.punkVal = *source.ppunkVal; break;
    default: return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

}  // namespace

HRESULT ReadThrough(const VARIANT& source, VARIANT& value) noexcept {
  if (!(source.vt & VT_BYREF)) {
    value = source;
    return S_OK;
  }
  if (source.vt != (VT_VARIANT | VT_BYREF)) return ReadScalarThrough(source, value);
  const VARIANT* inner = source.pvarVal;
  if (!inner) return E_INVALIDARG;
  // Callers checked only the outer type, so the inner one is tested here.
  if (!IsValidVariantType(inner->vt)) return DISP_E_BADVARTYPE;
  // Just one level of VARIANT reference is followed, so a chain or cycle cannot loop.
  if (inner->vt == (VT_VARIANT | VT_BYREF)) return E_INVALIDARG;
  if (inner->vt & VT_BYREF) return ReadScalarThrough(*inner, value);
  value = *inner;
  return S_OK;
}

HRESULT OwnCopyOf(const VARIANT& view, VARIANT& copy) noexcept {
  copy = view;
  if (view.vt & VT_BYREF) return S_OK;  // a reference copies as a reference; the caller owns the target
  switch (view.vt) {
    case VT_BSTR:
      // A null BSTR stays null. Otherwise the stored length is used, so embedded NULs survive.
      if (view.bstrVal) {
        copy.bstrVal = SysAllocStringLen(view.bstrVal, SysStringLen(view.bstrVal));
        if (!copy.bstrVal) {
          // Drops the borrowed pointer, which clearing the copy would otherwise free.
          VariantInit(&copy);
          return E_OUTOFMEMORY;
        }
      }
      break;
    case VT_DISPATCH:
      if (view.pdispVal) view.pdispVal->AddRef();
      break;
    case VT_UNKNOWN:
      if (view.punkVal) view.punkVal->AddRef();
      break;
    default:
      break;
  }
  return S_OK;
}
