#include "app/MeshCommand.h"

#include <memory>

#include "export/Export.h"
#include "export/ModelFile.h"
#include "model/ModelStore.h"
#include "slab/Mesh.h"
#include "slab/ReadSlab.h"

namespace lorvana {

void WriteMeshedModel(const std::string& slabName, const std::string& modelName) {
  auto store = std::make_unique<ModelStore>();
  MeshSlab(*store, ReadSlab(slabName));
  WriteTextFile(modelName, ModelFileText(*store, GridNotes(*store, slabName)));
}

}  // namespace lorvana
