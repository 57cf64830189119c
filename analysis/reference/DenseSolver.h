// The plain solver: the elimination and back substitution of the program's
// first design, every step taken, zeros and all, on the whole n × n matrix.
// Slow on large models; kept, outside the program, as the reference that
// SolveDisplacements is checked against bit for bit and measured against.
#pragma once

#include <vector>

#include "model/ModelStore.h"

namespace lorvana {

// SolveDisplacements, step for step as first written, on a dense copy of
// GlobalStiffness. Leaves GlobalStiffness as it was.
void SolveDisplacementsDense(ModelStore& store);

// The same for one load vector of SolveLoadCases: q[1 … n] is taken as it is
// on the fixed rows too (their prescribed displacements), and reduced in
// place; gives x[1 … n].
std::vector<double> SolveLoadVectorDense(const ModelStore& store, std::vector<double>& q);

}  // namespace lorvana
