#include "Dispatch.h"
#include "ExceptionInfo.h"
#include "ole/Errors.h"

namespace {

DISPID LookUp(IDispatch& object, const OLECHAR* name) {
  // GetIDsOfNames declares its names non-const; it only reads them.
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID dispid = DISPID_UNKNOWN;
  const HRESULT hr = object.GetIDsOfNames(IID_NULL, names, 1, GetThreadLocale(), &dispid);
  if (hr == DISP_E_UNKNOWNNAME)
    throw EOleError(FromUtf8("Method '") + name + FromUtf8("' not supported by automation object"));
  OleCheck(hr);
  return dispid;
}

}  // namespace

Variant InvokeByName(IDispatch& object, const OLECHAR* name, WORD flags, DISPPARAMS& params, bool wantResult) {
  const DISPID dispid = LookUp(object, name);
  ExceptionInfo exception;
  UINT argumentError = 0;
  Variant result;
  const HRESULT hr = object.Invoke(dispid, IID_NULL, GetThreadLocale(), flags, &params,
                                   wantResult ? result.put() : nullptr, exception.put(), &argumentError);
  if (hr == DISP_E_EXCEPTION) throw exception.ToError();
  // Any status but S_OK counts as a failure of the call, success codes too:
  // a member that answers S_FALSE has not done what was asked.
  if (hr != S_OK) throw EOleSysError(SystemErrorText(hr), hr);
  return result;
}
