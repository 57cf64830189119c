// The details of the solver's faults, shared by the solver and the plain
// solver it is checked against, so that both say the same words.
#pragma once

#include <cstdint>
#include <string>

#include "model/ModelStore.h"

namespace lorvana {

// Equations are numbered from 1 here, as in the store. ZeroPivotDetail takes
// the equation in the matrix's order and names it in the file's; the others
// take the file's equations.
std::string ZeroPivotDetail(const ModelStore& store, int64_t equation);
std::string EliminationDetail(int64_t pivotEquation, int64_t equation);
std::string DisplacementDetail(int64_t equation);

}  // namespace lorvana
