// A failing file function of the system (its GetLastError code), reported as
// the firewall reports the same condition.
#pragma once

#include <string>

#include <oleplatform.h>

#include "fwstore/StoreName.h"

[[noreturn]] void ThrowForSystemError(const StoreName& store, DWORD error);
