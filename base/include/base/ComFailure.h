// Failures as they cross the COM boundary of an object this tree
// implements: inside, a member throws; its caller gets an HRESULT, and from
// IDispatch::Invoke also the failure's description and the argument at
// fault. HResultOfCaughtException is the one place where the one becomes
// the other.
#pragma once

#include <exception>
#include <string>

#include <oleplatform.h>

#include "base/Utf16.h"

// A failure with the code the caller is to see and, where the interface
// has EXCEPINFO, the text describing it (none when empty).
class EComFailure : public std::exception {
 public:
  explicit EComFailure(HRESULT code, OleString description = OleString());

  HRESULT Code() const noexcept { return code_; }
  const OleString& Description() const noexcept { return description_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  HRESULT code_;
  OleString description_;
  std::string utf8_;
};

// An argument of IDispatch::Invoke of a type the member cannot take: Invoke
// returns the coercion's status (DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW) and
// the argument's slot in rgvarg.
class EArgumentMismatch {
 public:
  EArgumentMismatch(HRESULT code, UINT slot) : code_(code), slot_(slot) {}
  HRESULT Code() const noexcept { return code_; }
  UINT Slot() const noexcept { return slot_; }

 private:
  HRESULT code_;
  UINT slot_;
};

// What IDispatch::Invoke's caller passed to learn more than the HRESULT;
// either may be null.
struct InvokeReport {
  EXCEPINFO* exception = nullptr;
  UINT* argumentError = nullptr;
};

// The HRESULT for the exception being handled (call it inside a catch
// block) at an interface without EXCEPINFO (IEnumVARIANT, IClassFactory,
// the server's entry points): an EComFailure's or EArgumentMismatch's own
// code, E_OUTOFMEMORY for std::bad_alloc, E_UNEXPECTED for anything else.
HRESULT HResultOfCaughtException() noexcept;
// The same for IDispatch::Invoke, where an EComFailure is an exception of
// the member: DISP_E_EXCEPTION, with the failure's code and description in
// the caller's EXCEPINFO when it passed one. An EArgumentMismatch gives its
// slot to the caller's puArgErr when it passed one.
HRESULT HResultOfCaughtException(InvokeReport report) noexcept;
