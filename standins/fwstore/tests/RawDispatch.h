// Calls IDispatch by hand, for the tests that pin Invoke's own status codes
// (the ole/ layer turns them into exceptions before a test could see them).
#pragma once

#include <vector>

#include <oleplatform.h>

#include "base/Utf16.h"
#include "ole/Bstr.h"
#include "ole/Variant.h"

struct RawCall {
  HRESULT hr = E_FAIL;
  Variant result;
  SCODE scode = 0;
  OleString description;
  UINT argumentError = 0xFFFFFFFF;
};

DISPID IdOf(IDispatch& object, const OleString& name);

// Arguments first to last; a put passes DISPID_PROPERTYPUT unless `namedPut` is false.
RawCall Invoke(IDispatch& object, DISPID id, WORD flags, std::vector<VARIANT> arguments = {}, bool namedPut = true);
RawCall InvokeByName(IDispatch& object, const OleString& name, WORD flags, std::vector<VARIANT> arguments = {});
