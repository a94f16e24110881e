// The store's objects as the tool makes them: straight from the classes
// linked into it, never looked up by ProgID, so that fwstore works on this
// store whatever the system's registry says and can never reach the
// system's own firewall.
#pragma once

#include <oleplatform.h>

#include "ole/Variant.h"

// A VT_DISPATCH value. Throws EOleSysError when the object cannot be made.
Variant NewStoreObject(REFCLSID clsid);
