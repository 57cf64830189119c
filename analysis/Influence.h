// The influence surfaces of the model file's extension (INFLUENCE), by the
// reciprocal theorem: one solve each, with the load cases' factorisation.
#pragma once

#include <vector>

#include "model/ModelStore.h"

namespace lorvana {

// The adjoint load g of each surface, in rows first … first + surfaces − 1
// of `loads` (the equation view, 0 on fixed degrees of freedom), which
// AnalyseLoadCases solves together with its cases.
void AdjointLoads(const ModelStore& store, Matrix& loads, int64_t first);

// After the solve: each surface's ordinates from its adjoint
// displacements, rows first … of `displacements`, into store.Influence.
void ComputeInfluenceSurfaces(ModelStore& store, const Matrix& displacements, int64_t first);

// The ordinate of `surface` for a unit force downward at `place`: on a bar,
// exact through the force's fixed-end forces (at the result's own point,
// the value with the force there), and at its ends the node's, where
// the deck puts a force there; in a cell, the corners' ordinates by
// their shares; off the deck, 0.
double OrdinateAt(const ModelStore& store, const InfluenceSurface& surface, const DeckPlace& place);

// A place of the deck made ready for the ordinates of many surfaces: what
// the unit force there puts on the grid (the node it stands on, its bar and
// fixed-end forces, or the cell's corners and shares), worked out once.
struct OrdinateProbe {
  enum Kind { Off, AtNode, OnBar, InCell } kind = Off;
  int32_t Node = 0;
  int32_t Bar = 0;
  double X = 0;
  double FixedEnd[7] = {};  // indexed 1 … 6 like a bar's end forces
  int Count = 0;
  int32_t Nodes[4] = {};
  double Weights[4] = {};
};

OrdinateProbe ProbeAt(const ModelStore& store, const DeckPlace& place);

// One surface read at many probes: the factors that turn a bar's fixed-end
// forces into the ordinate are worked out once for every bar. At gives
// OrdinateAt's value to the last bit.
class SurfaceOrdinates {
 public:
  SurfaceOrdinates(const ModelStore& store, const InfluenceSurface& surface);
  double At(const OrdinateProbe& probe) const;

 private:
  const InfluenceRequest* request_;
  const InfluenceSurface* surface_;
  std::vector<double> factors_;  // 7 per bar from bar 0, entries 1 … 6 used
};

}  // namespace lorvana
