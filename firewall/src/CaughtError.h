// Turns whatever a store operation threw into one of the program's error
// objects, keeping its type, so that it can be shown later or elsewhere.
#pragma once

#include <memory>

#include "firewall/FireWall.h"
#include "ole/Errors.h"

// Call only inside a catch block. Never throws: when even the copy cannot be
// made, the answer is a ready-made out-of-memory error.
std::shared_ptr<const Exception> CaughtError() noexcept;

// Runs a changing operation: true when it returned, false after one message
// box when it threw.
template <typename Operation>
bool RunShowingErrors(Operation&& operation) noexcept {
  try {
    operation();
    return true;
  } catch (...) {
    const std::shared_ptr<const Exception> error = CaughtError();
    try {
      ShowFirewallError(*error);
    } catch (...) {
      // Nothing is left to report with; the false result still tells the caller.
    }
    return false;
  }
}
