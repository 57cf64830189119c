// The plain solver: the elimination and back substitution of the program's
// first design, every step taken, zeros and all, on the whole n × n matrix.
// Slow on large models; kept, outside the program, as the reference that
// SolveDisplacements is checked against bit for bit and measured against.
#pragma once

#include "model/ModelStore.h"

namespace lorvana {

// SolveDisplacements, step for step as first written, on a dense copy of
// GlobalStiffness. Leaves GlobalStiffness as it was.
void SolveDisplacementsDense(ModelStore& store);

}  // namespace lorvana
