// The analysis stages of a run, in the order they run.
#pragma once

#include "model/ModelStore.h"

namespace lorvana {

// Clears the leading 3·NodeCount square of GlobalStiffness and adds into it
// every bar's stiffness turned to global axes.
void AssembleStiffness(ModelStore& store);

// Fixes the degrees of freedom whose restraint code is 0, solves
// GlobalStiffness · x = NodalLoads by Gaussian elimination in natural order
// without pivoting, in place, and stores x in Displacements. A zero pivot
// or an overflow ends the run with the floating-point error it causes.
void SolveDisplacements(ModelStore& store);

// The same solution with every step of the elimination taken, zeros and
// all: slow on large models, kept as the reference that the solver above is
// checked against bit for bit.
void SolveDisplacementsDense(ModelStore& store);

// Stores in EndForces the six local end forces of every bar.
void ComputeEndForces(ModelStore& store);

}  // namespace lorvana
