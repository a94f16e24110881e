// The one owning VARIANT: initialised on construction, cleared with its
// owner. The program's automation calls (ole/'s Variant) and the rule
// store's objects hand values back and forth in it, so both make them here.
#pragma once

#include <cstdint>

#include <oleplatform.h>

#include "base/Unique.h"
#include "base/Utf16.h"

struct VariantTraits {
  using type = VARIANT;
  static type Empty() noexcept;                // VT_EMPTY (VariantInit)
  static void Close(type& value) noexcept;     // VariantClear
};

using OwnedVariant = Unique<VariantTraits>;

// The plain values the firewall's objects answer with and callers hand them.
OwnedVariant TextVariant(OleStringView text);  // VT_BSTR, a copy; throws std::bad_alloc
OwnedVariant Int32Variant(std::int32_t value);  // VT_I4
// VARIANT_TRUE (all bits set) or VARIANT_FALSE, as automation callers test them.
OwnedVariant BoolVariant(bool value);
// VT_NULL: a property without a value.
OwnedVariant NullVariant();
// VT_DISPATCH with a reference of its own (a null object stays null).
OwnedVariant DispatchVariant(IDispatch* object);
