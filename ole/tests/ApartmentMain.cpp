// Creating and registering objects needs an apartment on the test thread.
#include "ole/testing/Apartment.h"

static auto* const apartment = ::testing::AddGlobalTestEnvironment(new ApartmentEnvironment);
