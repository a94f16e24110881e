/*
 * Gives the current process's id from getpid, widened to 64 bits.
 */
#include "ThisProcess.h"

#include <unistd.h>

std::uint64_t ThisProcessId() noexcept {
  return static_cast<std::uint64_t>(::getpid());
}
