// The suite's programs in the order every batch visits them, as the product
// fixes it. Written out here rather than taken from rulesets/ManagedPrograms.h,
// so that a change of that list is caught instead of followed.
#pragma once

#include <oleplatform.h>

inline constexpr const OLECHAR* SuiteInOrder[] = {
    OLESTR("Beacon.exe"), OLESTR("BeaconCourier.exe"), OLESTR("Tallis2.exe"), OLESTR("Orbel2.exe"), OLESTR("Quint2.exe"),
};
