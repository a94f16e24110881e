// Owning VARIANT as the program's automation calls use it: base/'s one owner,
// with the value forms and queries of this layer.
#pragma once

#include <cstdint>
#include <utility>

#include <oleplatform.h>

#include "base/OwnedVariant.h"
#include "base/Utf16.h"

class Variant : public OwnedVariant {
 public:
  using Unique::Unique;
  Variant() noexcept = default;
  // Any value made by base/'s factories (NullVariant(), say) is a Variant.
  Variant(OwnedVariant&& owned) noexcept : OwnedVariant(std::move(owned)) {}

  // The value forms the program hands to automation objects.
  static Variant Text(OleStringView text);    // VT_BSTR (a copy)
  static Variant Int32(std::int32_t value);    // VT_I4
  static Variant Bool(bool value);             // VT_BOOL, VARIANT_TRUE (all bits set) or VARIANT_FALSE
  static Variant Dispatch(IDispatch* object);  // VT_DISPATCH, takes its own reference
  // A deep copy (VariantCopy); throws EOleSysError on failure.
  static Variant CopyOf(const VARIANT& source);

  VARTYPE Type() const noexcept { return get().vt; }
};

// Non-owning by-reference views; the referenced storage must outlive them.
VARIANT TextByRef(BSTR* text);              // VT_BSTR | VT_BYREF
VARIANT VariantByRef(VARIANT* value);       // VT_VARIANT | VT_BYREF
