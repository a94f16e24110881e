// A single-threaded apartment for the test program's thread: creating
// objects needs one. A test program whose every test needs it links
// ole_testing_apartment; a fixture that wants one of its own holds a
// ComApartment.
#pragma once

#include <optional>

#include <gtest/gtest.h>

#include "ole/ComApartment.h"

class ApartmentEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { apartment_.emplace(); }
  void TearDown() override { apartment_.reset(); }

 private:
  std::optional<ComApartment> apartment_;
};
