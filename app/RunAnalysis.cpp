#include "app/RunAnalysis.h"

#include "analysis/Analysis.h"
#include "model/ReadModel.h"
#include "report/Report.h"

namespace lorvana {

void RunAnalysis(ModelStore& store, const std::string& inputName, const std::string& outputName) {
  ReadModel(store, inputName);
  AssembleStiffness(store);
  SolveDisplacements(store);
  ComputeEndForces(store);
  WriteDisplacementReport(store, outputName);
  WriteEndForceReport(store, outputName);
}

}  // namespace lorvana
