// A member that counts the object holding it for as long as it exists
// (LiveFirewallObjects in fwstore/FirewallClasses.h).
#pragma once

#include "base/LiveCount.h"

struct FirewallObjectKind;
using LiveObject = LiveCount<FirewallObjectKind>;
