// lorvana-cli mesh SLAB MODEL: the grid of a slab description written as a
// model file, for an engineer to inspect, edit, or analyse like any other.
#pragma once

#include <string>
#include <vector>

#include "model/ModelStore.h"

namespace lorvana {

// Reads and meshes the description `slabName` into the store.
void MeshSlabFile(ModelStore& store, const std::string& slabName);

// The notes the generated model file carries after block 7: where it
// comes from and what its grid is.
std::vector<std::string> GridNotes(const ModelStore& store, const std::string& slabName);

// Both, then the model file `modelName`, created or replaced.
void WriteMeshedModel(const std::string& slabName, const std::string& modelName);

}  // namespace lorvana
