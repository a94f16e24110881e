// Where the tool gets the firewall's objects: straight from the classes
// linked into it, never looked up by ProgID, so that fwstore works on this
// store whatever the system's registry says and can never reach the
// system's own firewall. From there on they are driven through ole/
// (ole/Automation.h), member by member by name, as the program drives them.
#pragma once

#include <oleplatform.h>

#include "ole/Variant.h"

// clsid: CLSID_FwStorePolicy2 or CLSID_FwStoreRule. A VT_DISPATCH value.
// Failure: the ole/ error types, or EFirewallFailure where the store's place
// cannot be named at all (an FWSTORE_PATH no file name can hold).
Variant NewStoreObject(REFCLSID clsid);
