// How the module tells the user of an error: one message box, with
// "EOleException <message> <CODE>" for an exception the called object
// reported and "<type>:<message>" for any other error.
#pragma once

#include "base/Utf16.h"

// Shows the error being handled. Call only inside a catch block. Never
// throws: when even the box cannot be shown, nothing is left to tell the user
// with, and the caller's false result still tells its own caller.
void ShowCaughtError() noexcept;

// Shows "<typeName>:<message>", the form of every error but an
// EOleException, for a failure the program finds itself rather than one
// raised to it (a rule still in the firewall after its removal). Never
// throws, as above.
void ShowError(const char* typeName, const OleString& message) noexcept;

// Runs an operation that changes the store: true when it returned, false
// after one message box when it threw.
template <typename Operation>
bool RunShowingErrors(Operation&& operation) noexcept {
  try {
    operation();
    return true;
  } catch (...) {
    ShowCaughtError();
    return false;
  }
}
