// Which variant types this stand-in knows, and reading a by-reference
// variant as the value it points to. Internal to the VARIANT functions.
#pragma once

#include "oleplatform.h"

// A type a VARIANT may legally hold: the scalar, text and object types,
// by value or by reference; VT_VARIANT only by reference; VT_EMPTY and
// VT_NULL only by value. Arrays are not supported by the stand-in.
bool IsValidVariantType(VARTYPE vt) noexcept;

// `value` becomes a by-value view (owning nothing) of what `source` holds
// or points to. A by-reference VT_VARIANT is followed once more when the
// variant it points to is itself by reference, as VariantCopyInd documents.
// E_INVALIDARG for a null reference or a chain deeper than that.
HRESULT ReadThrough(const VARIANT& source, VARIANT& value) noexcept;

// Turns a by-value view into a value of its own: text copied, objects AddRef'd.
HRESULT OwnCopyOf(const VARIANT& view, VARIANT& copy) noexcept;
