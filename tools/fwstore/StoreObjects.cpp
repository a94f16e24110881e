#include "StoreObjects.h"

#include "base/ComPtr.h"
#include "fwstore/FirewallClasses.h"
#include "fwstore/StorePlace.h"
#include "ole/Errors.h"

Variant NewStoreObject(REFCLSID clsid) {
  ComPtr<IDispatch> object;
  const HRESULT hr = CreateFirewallObject(clsid, IID_IDispatch, reinterpret_cast<void**>(object.put()));
  // The policy is refused when the store's place cannot be named; that
  // failure says why, where the code alone does not.
  if (FAILED(hr) && clsid == CLSID_FwStorePolicy2) RuleStorePath();
  OleCheck(hr);
  return Variant::Dispatch(object.get());
}
