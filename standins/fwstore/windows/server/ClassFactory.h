// The class objects fwstore.dll hands out, one per class, living as long as
// the module. A reference to either, like LockServer, keeps the module
// loaded (ServerLocks).
#pragma once

#include <oleplatform.h>

// The class object of the policy or the rule; none for any other class id.
IClassFactory* ClassFactoryOf(REFCLSID clsid) noexcept;

// References to the class objects plus LockServer's locks.
long ServerLocks() noexcept;
