// The end forces, reactions and equilibrium of one set of displacements:
// the run's own (no extension) or one load case's.
#pragma once

#include <vector>

#include "model/ModelStore.h"

namespace lorvana {

// A case's loads along bars, bar by bar (entry b, from 1), each bar's in
// the order of the file.
using LoadsOnBars = std::vector<std::vector<const BarLoad*>>;
LoadsOnBars LoadsByBar(const ModelStore& store, const LoadCase& loadCase);

// The six local end forces of every bar for the displacements D: k·T·d,
// plus the fixed-end forces of the bar's loads when `loads` gives it some.
void ComputeEndForcesFrom(const ModelStore& store, const Table<double>& D, const LoadsOnBars* loads,
                          Matrix& endForces);

// Refuses a release that leaves a node free to rotate, or to move along Z,
// naming the node and the releases.
void CheckReleasedNodes(const ModelStore& store);

// RefuseMechanism for displacements D, their end forces and the nodal
// loads that go with them; `label` goes before the detail.
void RefuseMechanismFrom(const ModelStore& store, const Table<double>& D, const Matrix& endForces,
                         const Matrix& nodalLoads, const std::string& label);

// The bar end forces gathered at the nodes in global axes, Σ Tᵀ·f over the
// bars that meet at each (nodes × 3), and with `sizes` the sum of the
// sizes of the terms.
void GatherEndForces(const ModelStore& store, const Matrix& endForces, Matrix& atNode, Matrix* sizes);

// The reaction on every fixed degree of freedom (the bar end forces
// gathered at the node less the nodal load) and at every spring (−k·d),
// and the equilibrium of the whole grid, counting the nodal loads and,
// when `loadCase` is given, its loads along bars.
void ComputeReactionsFrom(const ModelStore& store, const Table<double>& D, const Matrix& endForces,
                          const Matrix& nodalLoads, const LoadCase* loadCase, Matrix& reactions,
                          EquilibriumCheck& check);

}  // namespace lorvana
