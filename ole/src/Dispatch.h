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

// The member's number (GetIDsOfNames), then Invoke, both with the thread's
// locale. `params` is passed as it is; the result is asked for only when
// `wantResult` is set. A name the object does not know raises EOleError,
// DISP_E_EXCEPTION EOleException, any other failing status of either call,
// and any success status of Invoke but S_OK, EOleSysError.
Variant InvokeByName(IDispatch& object, const OLECHAR* name, WORD flags, DISPPARAMS& params, bool wantResult);
