// The store's objects answer in the program's own owning VARIANT (base/),
// under the name the store's sources use.
#pragma once

#include "base/OwnedVariant.h"
