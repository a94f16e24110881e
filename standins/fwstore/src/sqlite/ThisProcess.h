// The number the system gives the running process (one implementation per
// target), which tells apart waiters that start in the same instant.
#pragma once

#include <cstdint>

std::uint64_t ThisProcessId() noexcept;
