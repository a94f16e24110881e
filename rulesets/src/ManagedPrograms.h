// The suite's programs, in the order every batch visits them.
#pragma once

#include <array>

#include "ole/OleString.h"

inline constexpr std::array<const OLECHAR*, 5> ManagedPrograms = {
    OLESTR("Beacon.exe"), OLESTR("BeaconCourier.exe"), OLESTR("Tallis2.exe"),
    OLESTR("Orbel2.exe"), OLESTR("Quint2.exe"),
};
