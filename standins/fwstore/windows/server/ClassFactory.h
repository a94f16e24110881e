// The class objects fwstore.dll hands out. Each one, while it exists, keeps
// the module loaded, as LockServer does (ServerLocks).
#pragma once

#include <oleplatform.h>

#include "base/ComPtr.h"

// A new class object of the policy or the rule, with one reference; none for
// any other class id. Throws std::bad_alloc.
ComPtr<IClassFactory> ClassFactoryOf(REFCLSID clsid);

// Class objects alive plus LockServer's locks.
long ServerLocks() noexcept;
