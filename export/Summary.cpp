// A few lines for a terminal, read by a person: four significant digits.
#include "export/AlongBarsExport.h"
#include "export/Export.h"
#include "export/InfluenceExport.h"
#include "export/Results.h"
#include "model/Errors.h"

namespace lorvana {

namespace {

// The extremes and the equilibrium of one set of results, each line after
// `indent`.
std::string ResultLines(const ModelStore& store, const ResultView& r, const std::string& indent) {
  // The equilibrium check is dereferenced without a test, so every result view passed here must
  // carry one.
  const Extremes e = FindExtremes(store, r);
  const EquilibriumCheck& check = *r.Equilibrium;
  // A node or bar number of 0 or less means none was found, and the place is then left off the
  // line.
  auto at = [](int32_t node) { return node > 0 ? " at node " + std::to_string(node) : std::string(); };
  auto in = [](int32_t bar) { return bar > 0 ? " in bar " + std::to_string(bar) : std::string(); };
  std::string text;
  text += indent + "largest displacement along Z: " + Short(e.displacementZ) + at(e.displacementNode) + "\n";
  text += indent + "largest bending moment (sagging positive): " + Short(e.moment) + in(e.momentBar) +
          MomentPlace(store, e) + "\n";
  text += indent + "largest torsional moment: " + Short(e.torsion) + in(e.torsionBar) + "\n";
  text += indent + "largest reaction along Z: " + Short(e.reactionZ) + at(e.reactionNode) + "\n";
  // Residual[1] to [3] are read in the order moment about X, moment about Y, force along Z,
  // matching the words before them.
  text += indent + "equilibrium residuals (loads + reactions about the origin): moment about X " +
          Short(check.Residual[1]) + ", moment about Y " + Short(check.Residual[2]) + ", force along Z " +
          Short(check.Residual[3]) + "\n";
  return text;
}

}  // namespace

std::string SummaryText(const ModelStore& store, const std::string& modelName) {
  int32_t supported = 0;
  // The supported count is the number of nodes for which IsSupported holds, each counted once.
  for (int32_t n = 1; n <= store.NodeCount; ++n) supported += IsSupported(store, n) ? 1 : 0;

  std::string text;
  text += modelName + ": " + Counted(store.PropertyCount, "property", "properties") + ", " +
          Counted(store.NodeCount, "node", "nodes") + " (" + std::to_string(supported) + " supported), " +
          Counted(store.BarCount, "bar", "bars") + "\n";
  // The solver line appears only when the store names a solver.
  if (!SolverName(store).empty()) text += "solver " + SolverName(store) + ": " + store.SolverNote + "\n";
  const ModelExtension& x = store.Extension;
  // A model without the extension gets one block of results with no indent. Otherwise each case
  // and then each combination gets a titled block indented by two spaces, and the influence lines
  // come last.
  if (!x.Present) return text + ResultLines(store, RunResults(store), "");

  text += Counted(x.CaseCount(), "load case", "load cases") + ", " +
          Counted(x.CombinationCount(), "combination", "combinations");
  // The units are shown when either one is set, and an empty one still takes its place before or
  // after the comma.
  if (!x.ForceUnit.empty() || !x.LengthUnit.empty()) {
    text += "; units " + ModelText(x.ForceUnit) + ", " + ModelText(x.LengthUnit);
  }
  text += "\n";
  for (ResultChoice::Kind kind : {ResultChoice::Kind::Case, ResultChoice::Kind::Combination}) {
    const int32_t count = kind == ResultChoice::Kind::Case ? x.CaseCount() : x.CombinationCount();
    for (int32_t c = 1; c <= count; ++c) {
      const ResultChoice choice{kind, c};
      // The same number c selects both the view from ResultsOf and the along-bars table, so the
      // two must stay numbered alike.
      const LoadCaseResults& results = kind == ResultChoice::Kind::Case ? store.CaseResults[c] : store.CombinationResults[c];
      text += ResultTitle(store, choice) + "\n" + ResultLines(store, ResultsOf(store, choice), "  ") +
              AlongBarsSummaryLines(store, results, "  ");
    }
  }
  return text + InfluenceSummaryLines(store);
}

}  // namespace lorvana
