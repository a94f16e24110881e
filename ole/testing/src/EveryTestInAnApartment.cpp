// Linked into a test program (the ole_testing_apartment target), opens a
// single-threaded apartment on the test thread for the whole run, as the
// program's user-interface thread has one: creating objects needs it.
#include "ole/testing/Apartment.h"

namespace {
[[maybe_unused]] auto* const Apartment = ::testing::AddGlobalTestEnvironment(new ApartmentEnvironment);
}
