// The error types of the late-binding layer. Their type names and messages
// are shown to the user, so both are fixed texts.
#pragma once

#include <exception>
#include <string>

#include <oleplatform.h>

#include "base/Utf16.h"

// Root of the program's own errors: a type name and a UTF-16 message.
class Exception : public std::exception {
 public:
  explicit Exception(OleString message);
  virtual const char* ClassName() const noexcept { return "Exception"; }
  const OleString& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  OleString message_;
  std::string utf8_;
};

class EOleError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EOleError"; }
};

// A failing HRESULT. Message is the system text for the code.
class EOleSysError : public EOleError {
 public:
  EOleSysError(OleString message, HRESULT errorCode);
  const char* ClassName() const noexcept override { return "EOleSysError"; }
  HRESULT ErrorCode() const noexcept { return errorCode_; }

 private:
  HRESULT errorCode_;
};

// DISP_E_EXCEPTION: the called object reported an exception. Message is its
// description, the code its SCODE.
class EOleException : public EOleSysError {
 public:
  using EOleSysError::EOleSysError;
  const char* ClassName() const noexcept override { return "EOleException"; }
};

class EVariantError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EVariantError"; }
};

class EVariantInvalidOpError : public EVariantError {
 public:
  EVariantInvalidOpError();  // "Invalid variant operation"
  const char* ClassName() const noexcept override { return "EVariantInvalidOpError"; }
};

// The system text for a code: the system's message less trailing characters
// U+0000..U+0020 and full stops, or "OLE error XXXXXXXX" when it has none.
OleString SystemErrorText(HRESULT code);

// A failing HRESULT as an exception: EOleSysError(SystemErrorText(hr), hr)
// when FAILED(hr); returns hr otherwise. The program's codes become
// exceptions in this layer alone: here for a status that needs no more than
// its system text, and in the late-bound calls of ole/Automation.h, which
// add what only the call knows (the ProgID of a creation, the object's own
// report of DISP_E_EXCEPTION, the name of an unknown member, a success code
// other than S_OK counted as a failure).
HRESULT OleCheck(HRESULT hr);
