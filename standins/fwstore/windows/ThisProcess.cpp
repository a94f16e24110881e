/*
 * Gives the current process's id, widened to 64 bits.
 */
#include "ThisProcess.h"

#include <oleplatform.h>

std::uint64_t ThisProcessId() noexcept {
  return GetCurrentProcessId();
}
