// Children of the store's tests are run by the shared test library.
#pragma once

#include "process/testing/ChildProcess.h"
