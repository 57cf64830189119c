#include "app/RunAnalysis.h"

#include "analysis/AlongBars.h"
#include "analysis/Analysis.h"
#include "analysis/DeckLoads.h"
#include "model/Errors.h"
#include "model/Files.h"
#include "model/ReadModel.h"
#include "report/Report.h"
#include "report/SlabReport.h"
#include "slab/Mesh.h"
#include "slab/ReadSlab.h"
#include "slab/SlabResults.h"
#include "traffic/TrafficSearch.h"

namespace lorvana {

void ReadInput(ModelStore& store, const std::string& inputName) {
  EnterPhase(store, RunPhase::Reading);
  store.Slab = SlabModel{};
  store.Deck = DeckSurface{};
  store.Traffic = TrafficModel{};
  store.ReadNotes.clear();
  if (IsSlabDescription(inputName)) {
    MeshSlab(store, ReadSlab(inputName));
  } else {
    ReadModel(store, inputName);
  }
  StopIfCancelled(store);
}

void AnalyseModel(ModelStore& store, StationLines lines) {
  // The loads placed by where they stand on the deck become loads on its
  // nodes and bars, which the analysis and every output then take as given.
  PlaceDeckLoads(store);
  // An influence surface is read anywhere on the deck and drawn over its
  // cells, so the deck is made for it even when no load stands on it.
  if (store.Extension.Influences.Size() > 0 && !store.Deck.Built) BuildDeckSurface(store);
  // Each case's vehicle found and its lanes checked on the deck before the
  // solve, so that a mistake costs no analysis.
  PrepareTraffic(store);
  store.AppliedLoads = store.NodalLoads;
  store.CaseResults.Resize(0);
  store.CombinationResults.Resize(0);
  store.Influence.Resize(0);
  store.Traffic.Results.Resize(0);
  store.Envelope = {};
  // The results along the bars, and the report and files made of them, can
  // take far more than the model: they are counted before the analysis
  // starts, and again once their stations are known.
  store.Outputs.stationLines = store.Extension.Present && ListsEveryStation(store, lines);
  RequireMemoryForResultsAlongBars(store);
  EnterPhase(store, RunPhase::Assembling);
  AssembleStiffness(store);
  if (store.Extension.Present) {
    AnalyseLoadCases(store);
    SearchTraffic(store);
    ComputeResultsAlongBars(store);
    RequireMemoryForResultsAlongBars(store);
    ComputeEnvelope(store);
    if (store.Slab.Present) ComputeSlabResults(store);
  } else {
    SolveDisplacements(store);
    ComputeEndForces(store);
    RefuseMechanism(store);
  }
}

void WriteReport(const ModelStore& store, const std::string& outputName, StationLines lines) {
  EnterPhase(store, RunPhase::Writing);
  // The last point at which the user may stop the run: from here on the
  // report is written whole.
  StopIfCancelled(store);
  // The report goes to a new file, which takes the report's name only once
  // complete: a failure leaves the earlier report as it was.
  OutputFile report(outputName);
  if (store.Extension.Present) {
    WriteLoadCaseReport(store, report, lines);
  } else {
    WriteDisplacementReport(store, report);
    WriteEndForceReport(store, report);
  }
  if (store.Slab.Present) WriteSlabReport(store, report);
  report.Finish();
}

void RunAnalysis(ModelStore& store, const std::string& inputName, const std::string& outputName,
                 StationLines lines) {
  try {
    ReadInput(store, inputName);
    AnalyseModel(store, lines);
    WriteReport(store, outputName, lines);
  } catch (...) {
    // The reader refuses models too large for memory; memory running out
    // anyway, or a fault of the program, is shown like any other failure.
    RethrowAsProgramFailure();
  }
}

}  // namespace lorvana
