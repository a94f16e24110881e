// VariantChangeType for the types the stand-in knows. An object converts to
// a plain value through its default member (DISPID_VALUE), as on Windows,
// unless VARIANT_NOVALUEPROP forbids it; the member's own failure comes back.
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "NumberText.h"
#include "VariantTypes.h"

namespace {

bool IsObjectType(VARTYPE vt) noexcept { return vt == VT_DISPATCH || vt == VT_UNKNOWN; }

bool IsValidTarget(VARTYPE vt) noexcept {
  return vt != VT_VARIANT && !(vt & VT_BYREF) && IsValidVariantType(vt);
}

std::u16string_view TextOf(BSTR text) noexcept { return {text ? text : u"", SysStringLen(text)}; }

// The default member of an object, read as a property.
HRESULT ReadDefaultValue(const VARIANT& object, VARIANT& value) noexcept {
  IDispatch* dispatch = nullptr;
  if (object.vt == VT_DISPATCH) {
    if (object.pdispVal) {
      dispatch = object.pdispVal;
      dispatch->AddRef();
    }
  } else if (object.punkVal) {
    void* raw = nullptr;
    if (SUCCEEDED(object.punkVal->QueryInterface(IID_IDispatch, &raw))) dispatch = static_cast<IDispatch*>(raw);
  }
  if (!dispatch) return DISP_E_TYPEMISMATCH;
  DISPPARAMS noArguments{nullptr, nullptr, 0, 0};
  VariantInit(&value);
  const HRESULT hr = dispatch->Invoke(DISPID_VALUE, IID_NULL, GetThreadLocale(), DISPATCH_PROPERTYGET, &noArguments,
                                      &value, nullptr, nullptr);
  dispatch->Release();
  if (FAILED(hr)) VariantClear(&value);
  return hr;
}

// The integer a scalar or text holds; sets `hr` when it has none.
std::optional<std::int64_t> IntegerOf(const VARIANT& value, HRESULT& hr) noexcept {
  switch (value.vt) {
    case VT_EMPTY: return 0;
    case VT_I2: return value.iVal;
    case VT_I4: return value.lVal;
    case VT_INT: return value.intVal;
    case VT_UI4: return value.ulVal;
    case VT_BOOL: return value.boolVal;
    case VT_BSTR:
      if (auto number = ParseDecimal(TextOf(value.bstrVal))) {
        if (!number->tooLarge) return number->rounded;
        hr = DISP_E_OVERFLOW;
      } else {
        hr = DISP_E_TYPEMISMATCH;
      }
      return std::nullopt;
    default:
      hr = DISP_E_TYPEMISMATCH;
      return std::nullopt;
  }
}

template <typename T>
bool InRange(std::int64_t n) noexcept {
  return n >= std::numeric_limits<T>::min() && n <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
}

HRESULT ToInteger(const VARIANT& value, VARTYPE vt, VARIANT& result) noexcept {
  HRESULT hr = S_OK;
  const auto n = IntegerOf(value, hr);
  if (!n) return hr;
  switch (vt) {
    case VT_I2:
      if (!InRange<SHORT>(*n)) return DISP_E_OVERFLOW;
      result.iVal = static_cast<SHORT>(*n);
      break;
    case VT_I4:
      if (!InRange<LONG>(*n)) return DISP_E_OVERFLOW;
      result.lVal = static_cast<LONG>(*n);
      break;
    case VT_INT:
      if (!InRange<INT>(*n)) return DISP_E_OVERFLOW;
      result.intVal = static_cast<INT>(*n);
      break;
    case VT_UI4:
      if (!InRange<ULONG>(*n)) return DISP_E_OVERFLOW;
      result.ulVal = static_cast<ULONG>(*n);
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  result.vt = vt;
  return S_OK;
}

HRESULT ToBoolean(const VARIANT& value, VARIANT& result) noexcept {
  bool truth = false;
  if (value.vt == VT_BSTR) {
    const std::u16string_view text = TextOf(value.bstrVal);
    if (auto word = ParseBooleanWord(text)) {
      truth = *word;
    } else if (auto number = ParseDecimal(text)) {
      truth = number->nonZero;
    } else {
      return DISP_E_TYPEMISMATCH;
    }
  } else {
    HRESULT hr = S_OK;
    const auto n = IntegerOf(value, hr);
    if (!n) return hr;
    truth = *n != 0;
  }
  result.vt = VT_BOOL;
  result.boolVal = truth ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT ToText(const VARIANT& value, USHORT flags, VARIANT& result) noexcept {
  BSTR text = nullptr;
  switch (value.vt) {
    case VT_EMPTY: text = SysAllocString(u""); break;
    case VT_I2: text = DecimalText(value.iVal); break;
    case VT_I4: text = DecimalText(value.lVal); break;
    case VT_INT: text = DecimalText(value.intVal); break;
    case VT_UI4: text = DecimalText(value.ulVal); break;
    case VT_BOOL:
      if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
        text = SysAllocString(value.boolVal ? u"True" : u"False");
      else
        text = DecimalText(value.boolVal ? -1 : 0);
      break;
    default:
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
HRESULT Coerce(const VARIANT& value, USHORT flags, VARTYPE vt, VARIANT& result, bool mayReadDefault) noexcept {
  if (vt == VT_EMPTY) return S_OK;
  if (vt == VT_NULL) {
    if (value.vt != VT_NULL) return DISP_E_TYPEMISMATCH;
    result.vt = VT_NULL;
    return S_OK;
  }
  if (IsObjectType(vt)) return ToObject(value, vt, result);
  if (value.vt == vt) return OwnCopyOf(value, result);
  if (IsObjectType(value.vt)) {
    // One step only: an object whose default value is again an object does not convert.
    if ((flags & VARIANT_NOVALUEPROP) || !mayReadDefault) return DISP_E_TYPEMISMATCH;
    VARIANT defaultValue;
    HRESULT hr = ReadDefaultValue(value, defaultValue);
    if (FAILED(hr)) return hr;
    VARIANT view;
    hr = ReadThrough(defaultValue, view);
    if (SUCCEEDED(hr)) hr = Coerce(view, flags, vt, result, false);
    VariantClear(&defaultValue);
    return hr;
  }
  if (value.vt == VT_NULL || value.vt == VT_ERROR || vt == VT_ERROR) return DISP_E_TYPEMISMATCH;
  if (vt == VT_BSTR) return ToText(value, flags, result);
  if (vt == VT_BOOL) return ToBoolean(value, result);
  return ToInteger(value, vt, result);
}

}  // namespace

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  if (!IsValidVariantType(pvarSrc->vt) || !IsValidTarget(vt)) return DISP_E_BADVARTYPE;
  VARIANT view;
  HRESULT hr = ReadThrough(*pvarSrc, view);
  if (FAILED(hr)) return hr;
  VARIANT result;
  VariantInit(&result);
  hr = Coerce(view, wFlags, vt, result, true);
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
