// A few lines for a terminal, read by a person: four significant digits.
#include "export/Export.h"
#include "export/Results.h"
#include "model/Errors.h"

namespace lorvana {

std::string SummaryText(const ModelStore& store, const std::string& modelName) {
  int32_t supported = 0;
  for (int32_t n = 1; n <= store.NodeCount; ++n) supported += IsSupported(store, n) ? 1 : 0;
  const Extremes e = FindExtremes(store);
  const EquilibriumCheck& check = store.Equilibrium;
  auto at = [](int32_t node) { return node > 0 ? " at node " + std::to_string(node) : std::string(); };
  auto in = [](int32_t bar) { return bar > 0 ? " in bar " + std::to_string(bar) : std::string(); };

  std::string text;
  text += modelName + ": " + Counted(store.PropertyCount, "property", "properties") + ", " +
          Counted(store.NodeCount, "node", "nodes") + " (" + std::to_string(supported) + " supported), " +
          Counted(store.BarCount, "bar", "bars") + "\n";
  text += "largest displacement along Z: " + Short(e.displacementZ) + at(e.displacementNode) + "\n";
  text += "largest bending moment (sagging positive): " + Short(e.moment) + in(e.momentBar) + at(e.momentNode) + "\n";
  text += "largest torsional moment: " + Short(e.torsion) + in(e.torsionBar) + "\n";
  text += "largest reaction along Z: " + Short(e.reactionZ) + at(e.reactionNode) + "\n";
  text += "equilibrium residuals (loads + reactions about the origin): moment about X " + Short(check.Residual[1]) +
          ", moment about Y " + Short(check.Residual[2]) + ", force along Z " + Short(check.Residual[3]) + "\n";
  return text;
}

}  // namespace lorvana
