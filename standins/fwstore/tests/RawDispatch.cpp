/*
 * Makes late-bound calls directly on an IDispatch and hands back the raw outcome. InvokeByName
 * looks the name up through IdOf, then Invoke builds the DISPPARAMS and gathers status, result and
 * error text into a RawCall.
 */
#include "RawDispatch.h"

#include <algorithm>

#include "base/BstrText.h"

DISPID IdOf(IDispatch& object, const OleString& name) {
  OleString copy = name;
  LPOLESTR names[] = {copy.data()};
  DISPID id = DISPID_UNKNOWN;
  object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

RawCall Invoke(IDispatch& object, DISPID id, WORD flags, std::vector<VARIANT> arguments, bool namedPut) {
  // DISPPARAMS holds arguments last to first, so (a, b) goes out as (b, a).
  std::reverse(arguments.begin(), arguments.end());
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
  if ((flags & DISPATCH_PROPERTYPUT) && namedPut) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  RawCall call;
  EXCEPINFO info{};
  call.hr = object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, call.result.put(), &info,
                          &call.argumentError);
  if (call.hr == DISP_E_EXCEPTION) {
    // A server may postpone filling EXCEPINFO; scode and description are valid only after this
    // call.
    if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
    call.scode = info.scode;
    Bstr description(info.bstrDescription);
    call.description = BstrText(description.get());
  }
  Bstr source(info.bstrSource), helpFile(info.bstrHelpFile);
  return call;
}

RawCall InvokeByName(IDispatch& object, const OleString& name, WORD flags, std::vector<VARIANT> arguments) {
  return Invoke(object, IdOf(object, name), flags, std::move(arguments));
}
