#include "app/RunAnalysis.h"

#include <new>

#include "analysis/AlongBars.h"
#include "analysis/Analysis.h"
#include "model/Errors.h"
#include "model/ReadModel.h"
#include "report/Report.h"

namespace lorvana {

void RunAnalysis(ModelStore& store, const std::string& inputName, const std::string& outputName,
                 StationLines lines) {
  try {
    ReadModel(store, inputName);
    store.AppliedLoads = store.NodalLoads;
    store.CaseResults.Resize(0);
    store.CombinationResults.Resize(0);
    store.Envelope = {};
    AssembleStiffness(store);
    if (store.Extension.Present) {
      AnalyseLoadCases(store);
      ComputeResultsAlongBars(store);
      ComputeEnvelope(store);
      WriteLoadCaseReport(store, outputName, lines);
    } else {
      SolveDisplacements(store);
      ComputeEndForces(store);
      WriteDisplacementReport(store, outputName);
      WriteEndForceReport(store, outputName);
    }
  } catch (const std::bad_alloc&) {
    // The reader refuses models too large for memory; this is what is left
    // when memory runs out anyway, shown like any other failure.
    throw EOutOfMemory("the model's tables do not fit in the memory this computer has free");
  }
}

}  // namespace lorvana
