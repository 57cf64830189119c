#include "app/MeshCommand.h"

#include <memory>

#include "export/Export.h"
#include "export/ModelFile.h"
#include "export/Results.h"
#include "model/Errors.h"
#include "slab/Mesh.h"
#include "slab/ReadSlab.h"

namespace lorvana {

void MeshSlabFile(ModelStore& store, const std::string& slabName) { MeshSlab(store, ReadSlab(slabName)); }

std::vector<std::string> GridNotes(const ModelStore& store, const std::string& slabName) {
  const SlabGrid& grid = store.Slab.Grid;
  int32_t beams = 0;
  for (int32_t b = 1; b <= store.BarCount; ++b) beams += grid.Bars[b].beam > 0 ? 1 : 0;
  return {
      "The grid of the slab described in " + slabName + ", by the grillage analogy:",
      std::to_string(grid.X.size()) + " grid lines along X, " + std::to_string(grid.Y.size()) + " along Y; " +
          Counted(store.NodeCount, "node", "nodes") + ", " + Counted(store.BarCount, "bar", "bars") + " (" +
          std::to_string(beams) + " under beams), " + Counted(grid.Cells, "cell", "cells") + " on the slab.",
      "Each bar stands for the strip of slab halfway to its neighbours: I = b*h^3/12, J = b*h^3/6 times " +
          RoundTrip(store.Slab.Description.Torsion) + ".",
  };
}

void WriteMeshedModel(const std::string& slabName, const std::string& modelName) {
  auto store = std::make_unique<ModelStore>();
  MeshSlabFile(*store, slabName);
  WriteTextFile(modelName, ModelFileText(*store, GridNotes(*store, slabName)));
}

}  // namespace lorvana
