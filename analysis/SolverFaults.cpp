#include "analysis/SolverFaults.h"

#include "model/ExtensionRules.h"

namespace lorvana {

namespace {

// "node 4, translation along Z": the degree of freedom of equation e, from 1.
std::string DegreeOfFreedom(int64_t e) {
  return "node " + std::to_string((e + 2) / 3) + ", " + DofName(static_cast<int>((e - 1) % 3) + 1);
}

}  // namespace

std::string CaseLabel(int64_t c, int64_t cases) {
  return cases > 1 ? "load case " + std::to_string(c) + ": " : std::string();
}

std::string ZeroPivotDetail(const ModelStore& store, int64_t equation) {
  return NoStiffnessDetail(store, FileEquation(store, equation));
}

std::string NoStiffnessDetail(const ModelStore& store, int64_t e) {
  const int64_t node = (e + 2) / 3;
  bool reached = false;
  for (int32_t b = 1; b <= store.BarCount && !reached; ++b) {
    reached = store.BarStartNode[b] == node || store.BarEndNode[b] == node;
  }
  return DegreeOfFreedom(e) + ", has no stiffness: " +
         (reached ? "the bars that reach it leave it free to move (a mechanism)" : "no bar stiffens it") +
         " and it is not fixed";
}

std::string EliminationDetail(int64_t k, int64_t i) {
  return "the elimination of equation " + std::to_string(k) + " (" + DegreeOfFreedom(k) + ") from equation " +
         std::to_string(i) + " (" + DegreeOfFreedom(i) + ") goes beyond the range of doubles: the structure is "
         "nearly a mechanism";
}

std::string DisplacementDetail(int64_t r) {
  return "the displacement of equation " + std::to_string(r) + " (" + DegreeOfFreedom(r) +
         ") goes beyond the range of doubles: the structure is nearly a mechanism";
}

}  // namespace lorvana
