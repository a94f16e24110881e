// The firewall's objects driven as any program drives them: their members
// called by name through IDispatch. They are made straight from the classes
// linked into the tool, never looked up by ProgID, so that fwstore works on
// this store whatever the system's registry says and can never reach the
// system's own firewall. A refusal becomes
// EToolFailure, with the object's own description or the system's text for
// its code.
#pragma once

#include <stdexcept>
#include <string>

#include <oleplatform.h>

#include "base/ComPtr.h"
#include "fwstore/OwnedVariant.h"
#include "fwstore/Utf16.h"

class EToolFailure : public std::runtime_error {
 public:
  // code: what the object or the system answered, so that a caller can tell
  // a refusal (E_ACCESSDENIED, a name no rule has) from other failures.
  explicit EToolFailure(const std::string& message, HRESULT code = E_FAIL)
      : std::runtime_error(message), code_(code) {}
  HRESULT Code() const noexcept { return code_; }

 private:
  HRESULT code_;
};

// The system's text for a code ("Access is denied."), or the code itself.
std::string SystemText(HRESULT code);

// clsid: CLSID_FwStorePolicy2 or CLSID_FwStoreRule.
ComPtr<IDispatch> NewStoreObject(REFCLSID clsid);
OwnedVariant GetValue(IDispatch& object, const Utf16String& name);
void PutValue(IDispatch& object, const Utf16String& name, const VARIANT& value);
void CallWith(IDispatch& object, const Utf16String& method, const VARIANT& argument);

// The object a VT_DISPATCH value holds; EToolFailure for anything else.
ComPtr<IDispatch> ObjectIn(const VARIANT& value);
// The collection's _NewEnum; empty when it gives no IEnumVARIANT.
ComPtr<IEnumVARIANT> EnumeratorOf(IDispatch& collection);
