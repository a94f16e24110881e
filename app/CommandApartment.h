// COM initialised once more around each command, and uninitialised on every
// way out of it, an escaping error included. The thread's apartment is open
// since start-up, so the pair only counts up and down; its status tells
// nothing the command could act on.
#pragma once

#include <oleplatform.h>

class CommandApartment {
 public:
  CommandApartment() noexcept { (void)CoInitialize(nullptr); }
  ~CommandApartment() { CoUninitialize(); }
  CommandApartment(const CommandApartment&) = delete;
  CommandApartment& operator=(const CommandApartment&) = delete;
};
