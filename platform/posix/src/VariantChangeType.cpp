// VariantChangeType for the types the stand-in knows: numbers, booleans and
// empty convert among themselves and to text; text converts only to text,
// and objects only to the object types.
#include <cstdint>
#include <limits>
#include <optional>

#include "VariantTypes.h"

namespace {

bool IsObjectType(VARTYPE vt) noexcept { return vt == VT_DISPATCH || vt == VT_UNKNOWN; }

bool IsValidTarget(VARTYPE vt) noexcept {
  return vt != VT_VARIANT && !(vt & VT_BYREF) && IsValidVariantType(vt);
}

// The decimal digits, with '-' when negative, in a new BSTR; null on no memory.
BSTR DecimalText(std::int64_t value) noexcept {
  OLECHAR digits[24];
  OLECHAR* end = digits + sizeof digits / sizeof digits[0];
  OLECHAR* first = end;
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    *--first = static_cast<OLECHAR>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--first = u'-';
  return SysAllocStringLen(first, static_cast<UINT>(end - first));
}

// The integer a number, boolean or empty value holds.
std::optional<std::int64_t> IntegerOf(const VARIANT& value) noexcept {
  switch (value.vt) {
    case VT_EMPTY: return 0;
    case VT_I2: return value.iVal;
    case VT_I4: return value.lVal;
    case VT_BOOL: return value.boolVal;
    default: return std::nullopt;
  }
}

template <typename T>
bool InRange(std::int64_t n) noexcept {
  return n >= std::numeric_limits<T>::min() && n <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
}

HRESULT ToInteger(const VARIANT& value, VARTYPE vt, VARIANT& result) noexcept {
  const auto n = IntegerOf(value);
  if (!n) return DISP_E_TYPEMISMATCH;
  switch (vt) {
    case VT_I2:
      if (!InRange<SHORT>(*n)) return DISP_E_OVERFLOW;
      result.iVal = static_cast<SHORT>(*n);
      break;
    case VT_I4:
      if (!InRange<LONG>(*n)) return DISP_E_OVERFLOW;
      result.lVal = static_cast<LONG>(*n);
      break;
    case VT_BOOL:
      result.boolVal = *n != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  result.vt = vt;
  return S_OK;
}

// Booleans as numbers ("-1", "0"), as automation writes them without flags.
HRESULT ToText(const VARIANT& value, VARIANT& result) noexcept {
  BSTR text = nullptr;
  if (value.vt == VT_EMPTY) {
    text = SysAllocStringLen(u"", 0);
  } else if (const auto n = IntegerOf(value)) {
    text = DecimalText(*n);
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  if (!text) return E_OUTOFMEMORY;
  result.vt = VT_BSTR;
  result.bstrVal = text;
  return S_OK;
}

HRESULT ToObject(const VARIANT& value, VARTYPE vt, VARIANT& result) noexcept {
  if (value.vt == vt) return OwnCopyOf(value, result);
  if (value.vt == VT_DISPATCH && vt == VT_UNKNOWN) {
    result.vt = VT_UNKNOWN;
    result.punkVal = value.pdispVal;
    if (result.punkVal) result.punkVal->AddRef();
    return S_OK;
  }
  if (value.vt == VT_UNKNOWN && vt == VT_DISPATCH) {
    result.vt = VT_DISPATCH;
    result.pdispVal = nullptr;
    if (!value.punkVal) return S_OK;
    void* raw = nullptr;
    if (FAILED(value.punkVal->QueryInterface(IID_IDispatch, &raw))) return DISP_E_TYPEMISMATCH;
    result.pdispVal = static_cast<IDispatch*>(raw);
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

// `value` is by value and valid; `result` is empty and receives an owned value.
HRESULT Coerce(const VARIANT& value, VARTYPE vt, VARIANT& result) noexcept {
  if (vt == VT_EMPTY) return S_OK;
  if (vt == VT_NULL) {
    if (value.vt != VT_NULL) return DISP_E_TYPEMISMATCH;
    result.vt = VT_NULL;
    return S_OK;
  }
  if (IsObjectType(vt)) return ToObject(value, vt, result);
  if (value.vt == vt) return OwnCopyOf(value, result);
  if (vt == VT_BSTR) return ToText(value, result);
  return ToInteger(value, vt, result);
}

}  // namespace

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT, VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  if (!IsValidVariantType(pvarSrc->vt) || !IsValidTarget(vt)) return DISP_E_BADVARTYPE;
  VARIANT view;
  HRESULT hr = ReadThrough(*pvarSrc, view);
  if (FAILED(hr)) return hr;
  VARIANT result;
  VariantInit(&result);
  hr = Coerce(view, vt, result);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  // Only now may the destination go: when it is the source, the view pointed into it.
  hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *pvargDest = result;
  return S_OK;
}
