// The influence surfaces of the model file's extension (INFLUENCE), by the
// reciprocal theorem: one solve each, with the load cases' factorisation.
#pragma once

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

}  // namespace lorvana
