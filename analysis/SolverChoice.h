// The choice of the solver: the file's numbering, the renumbered profile or
// the sparse factorisation, by what each needs in memory.
#pragma once

#include "model/ModelStore.h"

namespace lorvana {

// Sets SolverNodes, SolverPlaces and SolverNote from store.Solver and what
// each solver needs, and for the sparse solver shapes and analyses
// SparseStiffness (every entry 0). Auto keeps the file's numbering, and the
// plain elimination's bits, for every model within the original program's
// capacities (2000 nodes, 1000 bars) and for any other whose elimination is
// quick, as long as it fits; beyond that it takes the fastest solver that
// fits, by the operations each would take, but leaves the file's numbering
// only for one that halves its time, or takes a quarter of its memory
// without taking longer. Raises EModelError when the matrix fits with no
// solver the choice allows.
void ChooseSolverOrder(ModelStore& store);

}  // namespace lorvana
