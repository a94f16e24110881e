// A press of a button as the event loop delivers it: an error escaping the
// handler is shown to the user and the program goes on. A button that is not
// enabled takes no press.
#pragma once

#include "vcl/Forms.h"

void DispatchClick(TBitBtn& button) noexcept;
