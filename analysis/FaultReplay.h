// The plain order of the elimination, one step and one row after another:
// what the solver falls back on to find the first fault of a faulty model,
// with the detail the plain elimination's fault would give.
#pragma once

#include <cfenv>
#include <cstdint>
#include <string>

#include "analysis/BlockedSystem.h"
#include "model/ModelStore.h"

namespace lorvana {

// The first fault of the matrix's own steps: a zero pivot at step k (i = k),
// or the flags that the step k on row i raised.
struct MatrixFault {
  int64_t k = -1, i = -1;
  double dividend = 0;  // at a zero pivot: the entry below it, which the plain elimination divides first
  std::fexcept_t flags{};
  bool Found() const { return k >= 0; }
  bool At(int64_t step, int64_t row) const { return k == step && i == row; }
};

// Eliminates the matrix in the plain order, one step after another and one
// row after another, from the first step of block `from` on, up to its first
// fault.
MatrixFault EliminateInOrder(BlockedSystem& s, int64_t from);

// One load vector q through the factorised matrix in the plain order: its
// steps one after another, each row's load after the row's own step, up to
// the matrix's fault if it has one, and then the back substitution into x.
// Raises the first fault it meets, as the plain elimination of this vector
// would; q and x have room for every block.
void SolveCaseInOrder(const BlockedSystem& s, const ModelStore& store, double* q, double* x, const MatrixFault& fault,
                      const std::string& label);

// The back substitution of one reduced load vector q into x, which raises
// the first fault it meets as the plain elimination would.
void SubstituteCaseInOrder(const BlockedSystem& s, const ModelStore& store, const double* q, double* x,
                           const std::string& label);

}  // namespace lorvana
