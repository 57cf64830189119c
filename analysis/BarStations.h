// The results along a bar, between its ends, for a load case or a
// combination of the model file's extension.
//
// From the end forces at the start (T1, M1, V1) and the loads between 0 and
// x, in the bar's local axes:
// - bending moment, sagging positive (tension on the −Z face):
//   M(x) = M1 + V1·x + ∫₀ˣ(x−s)q(s)ds + Σ P(x−a) + Σ M0, so M(0) = M1 and
//   M(L) = −M2;
// - shear V(x) = dM/dx = V1 + ∫₀ˣq + Σ P, so V(L) = −V2; its sign turns
//   over when the bar is entered the other way round;
// - torsion T(x) = T1 + ∫₀ˣt + Σ T0, so T(L) = −T2;
// - deflection along Z: the end translations joined by the curvature
//   M/EI + αΔT/h integrated twice, which holds with releases too.
// The concentrated loads before x are those at a < x; the station just
// after a load, at the same x, counts it.
#pragma once

#include <cstdint>
#include <vector>

#include "model/ModelStore.h"

namespace lorvana {

struct BarStation {
  double x = 0;           // from the start node
  bool afterLoad = false; // the second of two stations at a concentrated load
  double torsion = 0;
  double moment = 0;
  double shear = 0;
  double deflection = 0;
};

// The stations of bar b: the Stations equal divisions of the bar, and
// both sides of every concentrated load that any case puts on it, in
// increasing x. The same for every case and combination, so that a
// combination is the sum of its cases station by station.
std::vector<BarStation> BarStationsOf(const ModelStore& store, int32_t b);

// The results at those stations for load case c, or for combination n
// (its cases' results times their factors, added in the order listed).
// Expects CaseResults (and CombinationResults) filled by AnalyseLoadCases.
std::vector<BarStation> CaseStations(const ModelStore& store, int32_t c, int32_t b);
std::vector<BarStation> CombinationStations(const ModelStore& store, int32_t n, int32_t b);

}  // namespace lorvana
