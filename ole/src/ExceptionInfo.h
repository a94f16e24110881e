// The EXCEPINFO an Invoke may fill, owned: its strings are freed whatever
// happens to the call.
#pragma once

#include <oleplatform.h>

#include "ole/Errors.h"

class ExceptionInfo {
 public:
  ExceptionInfo() noexcept;
  ~ExceptionInfo();
  ExceptionInfo(const ExceptionInfo&) = delete;
  ExceptionInfo& operator=(const ExceptionInfo&) = delete;

  EXCEPINFO* get() noexcept { return &info_; }

  // Completes a deferred fill-in, then makes the error the object reported.
  EOleException ToError();

 private:
  EXCEPINFO info_;
};
