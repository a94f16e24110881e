// An owned VARIANT, cleared with its owner, and the plain values that the
// firewall's objects answer with and that fwstore hands to them.
#pragma once

#include <cstdint>

#include <oleplatform.h>

#include "base/Unique.h"
#include "fwstore/Utf16.h"

struct OwnedVariantTraits {
  using type = VARIANT;
  static type Empty() noexcept {
    VARIANT value;
    VariantInit(&value);
    return value;
  }
  static void Close(type& value) noexcept { VariantClear(&value); }
};

using OwnedVariant = Unique<OwnedVariantTraits>;

OwnedVariant TextVariant(Utf16View text);  // VT_BSTR, a copy; throws std::bad_alloc
OwnedVariant Int32Variant(std::int32_t value);
// VARIANT_TRUE (all bits set) or VARIANT_FALSE, as automation callers test them.
OwnedVariant BoolVariant(bool value);
OwnedVariant NullVariant();
// VT_DISPATCH with a reference of its own.
OwnedVariant DispatchVariant(IDispatch* object);
