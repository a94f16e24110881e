// Every test runs on a thread with a single-threaded apartment open, as the
// program's user-interface thread does.
#include "ole/testing/Apartment.h"

namespace {
[[maybe_unused]] auto* const Apartment = ::testing::AddGlobalTestEnvironment(new ApartmentEnvironment);
}
