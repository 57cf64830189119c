// The details of the solvers' faults, shared by the solvers and the plain
// solver they are checked against, so that all say the same words.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "model/ModelStore.h"

namespace lorvana {

// Equations are numbered from 1 here, as in the store. ZeroPivotDetail takes
// the equation in the matrix's order and names it in the file's; the others
// take the file's equations.
std::string ZeroPivotDetail(const ModelStore& store, int64_t equation);
std::string NoStiffnessDetail(const ModelStore& store, int64_t equation);
std::string EliminationDetail(int64_t pivotEquation, int64_t equation);
std::string DisplacementDetail(int64_t equation);
// "load case 2: ", before a detail, when there is more than one case to tell
// apart.
std::string CaseLabel(int64_t c, int64_t cases);

// Ends the run at a mechanism that the file's equation e is free to move
// in, as a zero pivot there does (RaiseDivisionFault of `dividend`, the
// detail after `label`). When the model has releases and `movement` gives
// the free movement (indexed by the file's equations, from 0), the releases
// that let it move are named instead, with EModelError.
[[noreturn]] void RaiseMechanism(const ModelStore& store, int64_t e, const double* movement, double dividend,
                                 const std::string& label);

// Keeps in `weakest` the pivot, of the file's equation e, that has kept
// the least of its diagonal entry; the first of equal ones, taken in the
// order of the elimination.
inline void NotePivot(WeakestPivot& weakest, int64_t e, double pivot, double diagonal) {
  if (diagonal == 0) return;
  const double ratio = std::fabs(pivot) / std::fabs(diagonal);
  if (weakest.Equation == 0 || ratio < weakest.Ratio) weakest = {e, ratio};
}

}  // namespace lorvana
