// A single-threaded apartment for the test program's thread: creating
// objects needs one. In a test source:
//
//   static auto* const apartment = ::testing::AddGlobalTestEnvironment(new ApartmentEnvironment);
#pragma once

#include <optional>

#include <gtest/gtest.h>
#include <oleplatform.h>

// CoInitialize on construction (throws EOleSysError on failure),
// CoUninitialize on destruction.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
};

class ApartmentEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { apartment_.emplace(); }
  void TearDown() override { apartment_.reset(); }

 private:
  std::optional<ComApartment> apartment_;
};
