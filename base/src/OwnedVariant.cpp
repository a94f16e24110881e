/*
 * Builds VARIANTs of one kind each, held by an OwnedVariant so that VariantClear frees the string
 * or releases the object.
 */
#include "base/OwnedVariant.h"

#include <new>

VARIANT VariantTraits::Empty() noexcept {
  VARIANT value;
  VariantInit(&value);
  return value;
}

void VariantTraits::Close(VARIANT& value) noexcept { VariantClear(&value); }

OwnedVariant TextVariant(OleStringView text) {
  const BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  // Null can only mean no memory here: even empty text gets a BSTR of its own.
  if (!copy) throw std::bad_alloc();
  OwnedVariant value;
  value.get().vt = VT_BSTR;
  value.get().bstrVal = copy;
  return value;
}

OwnedVariant Int32Variant(std::int32_t number) {
  OwnedVariant value;
  value.get().vt = VT_I4;
  value.get().lVal = number;
  return value;
}

OwnedVariant BoolVariant(bool flag) {
  OwnedVariant value;
  value.get().vt = VT_BOOL;
  value.get().boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
  return value;
}

OwnedVariant NullVariant() {
  OwnedVariant value;
  value.get().vt = VT_NULL;
  return value;
}

OwnedVariant DispatchVariant(IDispatch* object) {
  // VariantClear will release the object, so the owner takes a reference of its own.
  if (object) object->AddRef();
  OwnedVariant value;
  value.get().vt = VT_DISPATCH;
  value.get().pdispVal = object;
  return value;
}
