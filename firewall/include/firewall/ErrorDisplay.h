// How the module tells the user of an error: one message box, with
// "EOleException <message> <CODE>" for an exception the called object
// reported and "<type>:<message>" for any other error.
#pragma once

// Shows the error being handled. Call only inside a catch block. Never
// throws: when even the box cannot be shown, nothing is left to tell the user
// with, and the caller's false result still tells its own caller.
void ShowCaughtError() noexcept;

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
