// lorvana-cli mesh SLAB MODEL: the grid of a slab description written as a
// model file, for an engineer to inspect, edit, or analyse like any other.
#pragma once

#include <string>

namespace lorvana {

// Reads and meshes the description `slabName`, then writes its grid, with
// the notes that say where it comes from, as the model file `modelName`,
// created or replaced.
void WriteMeshedModel(const std::string& slabName, const std::string& modelName);

}  // namespace lorvana
