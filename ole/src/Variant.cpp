#include "ole/Variant.h"

#include "ole/Errors.h"

Variant Variant::Text(OleStringView text) { return TextVariant(text); }

Variant Variant::Int32(std::int32_t value) { return Int32Variant(value); }

Variant Variant::Bool(bool value) { return BoolVariant(value); }

Variant Variant::Dispatch(IDispatch* object) { return DispatchVariant(object); }

Variant Variant::CopyOf(const VARIANT& source) {
  Variant result;
  // The system's declaration is not const-correct; the source is only read.
  OleCheck(VariantCopy(&result.get(), const_cast<VARIANT*>(&source)));
  return result;
}

namespace {

// A view that owns nothing: VariantClear must never be called on it.
VARIANT ByReference(VARTYPE type) {
  VARIANT view;
  VariantInit(&view);
  view.vt = static_cast<VARTYPE>(type | VT_BYREF);
  return view;
}

}  // namespace

VARIANT TextByRef(BSTR* text) {
  VARIANT view = ByReference(VT_BSTR);
  view.pbstrVal = text;
  return view;
}

VARIANT VariantByRef(VARIANT* value) {
  VARIANT view = ByReference(VT_VARIANT);
  view.pvarVal = value;
  return view;
}
