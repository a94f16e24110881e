// The suite's programs, in the order every batch visits them: the one list
// of them, for the batches and for whoever looks for what the batches made.
#pragma once

#include <array>

#include <oleplatform.h>

inline constexpr std::array<const OLECHAR*, 5> ManagedPrograms = {
    OLESTR("Beacon.exe"), OLESTR("BeaconCourier.exe"), OLESTR("Tallis2.exe"),
    OLESTR("Orbel2.exe"), OLESTR("Quint2.exe"),
};
