// The steps every late-bound call shares: finding the automation interface
// in a value, looking a member up by name, and calling it with the failures
// turned into the layer's error types.
#pragma once

#include <oleplatform.h>

#include "base/ComPtr.h"
#include "base/Utf16.h"
#include "ole/Variant.h"

// The automation interface a value holds, with a reference of its own.
// EOleError when it holds an object without one, EVariantInvalidOpError when
// it holds no object.
ComPtr<IDispatch> DispatchOf(const VARIANT& object);

// A member's number: GetIDsOfNames with the thread's locale. EOleError for a
// name the object does not know, EOleSysError for any other failure.
DISPID LookUp(IDispatch& object, const OleString& name);

// Invoke with the thread's locale. `params` is passed as it is; the result is
// asked for only when `wantResult` is set. DISP_E_EXCEPTION raises
// EOleException, any other status but S_OK EOleSysError.
Variant InvokeById(IDispatch& object, DISPID dispid, WORD flags, DISPPARAMS& params, bool wantResult);

// LookUp, then InvokeById.
Variant InvokeByName(IDispatch& object, const OleString& name, WORD flags, DISPPARAMS& params, bool wantResult);
