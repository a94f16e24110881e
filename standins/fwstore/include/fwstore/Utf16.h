// The store's text is the program's: one codec in base/ serves both. The
// store's sources name it as fwstore::, which these declarations keep.
#pragma once

#include "base/Utf16.h"

namespace fwstore {

using ::DescribeUnpairedSurrogate;
using ::FindUnpairedSurrogate;
using ::FromUtf8;
using ::ToUtf8;

}  // namespace fwstore
