#include "StoreObjects.h"

#include "base/ComPtr.h"
#include "fwstore/FirewallClasses.h"
#include "ole/Errors.h"

Variant NewStoreObject(REFCLSID clsid) {
  ComPtr<IDispatch> object;
  OleCheck(CreateFirewallObject(clsid, IID_IDispatch, reinterpret_cast<void**>(object.put())));
  return Variant::Dispatch(object.get());
}
