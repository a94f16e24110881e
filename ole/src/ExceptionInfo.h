// The EXCEPINFO an Invoke may fill, owned: its strings are freed whatever
// happens to the call, and put() frees what an earlier call left.
#pragma once

#include <oleplatform.h>

#include "base/Unique.h"
#include "ole/Bstr.h"
#include "ole/Errors.h"

struct ExceptionInfoTraits {
  using type = EXCEPINFO;
  static type Empty() noexcept { return EXCEPINFO{}; }
  static void Close(type& info) noexcept {
    BstrTraits::Close(info.bstrSource);
    BstrTraits::Close(info.bstrDescription);
    BstrTraits::Close(info.bstrHelpFile);
  }
};

class ExceptionInfo : public Unique<ExceptionInfoTraits> {
 public:
  // Completes a deferred fill-in, then makes the error the object reported.
  EOleException ToError();
};
