// Values as the firewall's typed members take them: whatever the caller
// hands over is read through a reference and converted to the member's type
// as the automation runtime converts it (VT_I4 4000 to the text "4000", any
// non-zero number to true). A value that does not convert throws
// EArgumentMismatch with the conversion's status and the argument's slot.
#pragma once

#include <cstdint>

#include <oleplatform.h>

#include "base/ComPtr.h"
#include "base/Utf16.h"

OleString CoerceToText(const VARIANT& value, UINT slot);
std::int32_t CoerceToInt32(const VARIANT& value, UINT slot);
bool CoerceToBool(const VARIANT& value, UINT slot);

// VT_NULL, also through a reference.
bool IsNullValue(const VARIANT& value) noexcept;

// The object a VT_DISPATCH or VT_UNKNOWN value holds (read through a
// reference); an empty pointer for a null object. Other types: EArgumentMismatch.
ComPtr<IUnknown> CoerceToObject(const VARIANT& value, UINT slot);
