#include "app/RunAnalysis.h"

#include <new>

#include "analysis/Analysis.h"
#include "model/Errors.h"
#include "model/ReadModel.h"
#include "report/Report.h"
#include "report/SlabReport.h"
#include "slab/Mesh.h"
#include "slab/ReadSlab.h"
#include "slab/SlabResults.h"

namespace lorvana {

void RunAnalysis(ModelStore& store, const std::string& inputName, const std::string& outputName) {
  try {
    store.Slab = SlabModel{};
    if (IsSlabDescription(inputName)) {
      MeshSlab(store, ReadSlab(inputName));
    } else {
      ReadModel(store, inputName);
    }
    store.AppliedLoads = store.NodalLoads;
    store.CaseResults.Resize(0);
    store.CombinationResults.Resize(0);
    AssembleStiffness(store);
    if (store.Extension.Present) {
      AnalyseLoadCases(store);
      if (store.Slab.Present) ComputeSlabResults(store);
    } else {
      SolveDisplacements(store);
      ComputeEndForces(store);
    }
    WriteDisplacementReport(store, outputName);
    WriteEndForceReport(store, outputName);
    if (store.Slab.Present) WriteSlabReport(store, outputName);
  } catch (const std::bad_alloc&) {
    // The reader refuses models too large for memory; this is what is left
    // when memory runs out anyway, shown like any other failure.
    throw EOutOfMemory("the model's tables do not fit in the memory this computer has free");
  }
}

}  // namespace lorvana
