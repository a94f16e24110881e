// A single-threaded apartment for the calling thread, held for as long as
// the object lives: creating automation objects needs one.
#pragma once

#include <oleplatform.h>

#include "ole/Errors.h"

// CoInitialize on construction (EOleSysError when it fails), CoUninitialize
// on destruction.
class ComApartment {
 public:
  ComApartment() { OleCheck(CoInitialize(nullptr)); }
  ~ComApartment() { CoUninitialize(); }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
};
