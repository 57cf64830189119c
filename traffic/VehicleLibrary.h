// The vehicles a TRAFFIC case may name without a VEHICLE statement: the
// design vehicles of the standards, each beside its source in
// VehicleLibrary.cpp. Forces in kN, lengths in m, pressures in kN/m².
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Traffic.h"

namespace lorvana {

// The library's vehicle of that name (in any case), or none.
std::optional<Vehicle> LibraryVehicle(std::string_view name);

// Their names, in the order the manual lists them.
std::vector<std::string> LibraryVehicleNames();

}  // namespace lorvana
