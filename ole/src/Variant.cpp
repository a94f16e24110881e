#include "ole/Variant.h"

#include <new>

#include "ole/Errors.h"

Variant Variant::Text(OleStringView text) {
  BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!copy) throw std::bad_alloc();
  Variant result;
  result.get().vt = VT_BSTR;
  result.get().bstrVal = copy;
  return result;
}

Variant Variant::Int32(std::int32_t value) {
  Variant result;
  result.get().vt = VT_I4;
  result.get().lVal = value;
  return result;
}

Variant Variant::Bool(bool value) {
  Variant result;
  result.get().vt = VT_BOOL;
  result.get().boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return result;
}

Variant Variant::Dispatch(IDispatch* object) {
  if (object) object->AddRef();
  Variant result;
  result.get().vt = VT_DISPATCH;
  result.get().pdispVal = object;
  return result;
}

Variant Variant::CopyOf(const VARIANT& source) {
  Variant result;
  // The system's declaration is not const-correct; the source is only read.
  OleCheck(VariantCopy(&result.get(), const_cast<VARIANT*>(&source)));
  return result;
}

VARIANT TextByRef(BSTR* text) {
  VARIANT view;
  VariantInit(&view);
  view.vt = VT_BSTR | VT_BYREF;
  view.pbstrVal = text;
  return view;
}

VARIANT VariantByRef(VARIANT* value) {
  VARIANT view;
  VariantInit(&view);
  view.vt = VT_VARIANT | VT_BYREF;
  view.pvarVal = value;
  return view;
}
