// The report's sections of the traffic cases (TRAFFIC), after the
// influence surfaces'.
#pragma once

#include <string>

#include "model/ModelStore.h"

namespace lorvana {

// A section per traffic case: its vehicle, lanes and loads, then for each
// influence surface the greatest and least effect and where the vehicle
// stood for it.
void AppendTrafficSections(std::string& out, const ModelStore& store);

}  // namespace lorvana
