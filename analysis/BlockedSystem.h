// The profile matrix seen as a system of equations in blocks, as every
// piece of the profile solver walks it: the elimination's tasks, the loads'
// steps, the back substitution and the plain order that replays a fault.
// Its accessors are inline: they sit in the solver's innermost loops.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/ModelStore.h"

namespace lorvana {

// The system in blocks. Rows, columns and equations are counted from 0.
struct BlockedSystem {
  static constexpr int64_t B = ProfileMatrix::Block;

  ProfileMatrix& G;
  int64_t n;
  // below[K]: the blocks I > K whose envelope reaches back to block K, in
  // increasing order. They are the block rows with a block (I, K) and, the
  // pattern being symmetric, the block columns with a block (K, I).
  std::vector<std::vector<int64_t>> below;
  // The file's equation of each of the matrix's, from 0, when the matrix
  // has an order of its own; else empty.
  std::vector<int64_t> fileEquation;

  explicit BlockedSystem(ModelStore& store)
      : G(store.GlobalStiffness), n(EquationCount(store)), below(static_cast<std::size_t>(G.Blocks())) {
    for (int64_t I = 0; I < G.Blocks(); ++I) {
      for (int64_t K = G.FirstBlock(I); K < I; ++K) below[K].push_back(I);
    }
    if (store.SolverNodes.Size() > 0) {
      fileEquation.resize(static_cast<std::size_t>(n));
      for (int64_t e = 0; e < n; ++e) fileEquation[e] = FileEquation(store, e + 1) - 1;
    }
  }
  const int64_t* FileOrder() const { return fileEquation.empty() ? nullptr : fileEquation.data(); }
  int64_t Blocks() const { return G.Blocks(); }
  // Rows of block I that are equations, and steps k of block K that are
  // elimination steps (the last equation is never a pivot row).
  int64_t Rows(int64_t I) const { return std::min(B, n - I * B); }
  int64_t Steps(int64_t K) const { return std::max<int64_t>(0, std::min(B, n - 1 - K * B)); }
  // Row r of block (I, J), r counted within the block.
  double* Row(int64_t I, int64_t J, int64_t r) { return G.BlockAt(I, J) + r * B; }
  const double* Row(int64_t I, int64_t J, int64_t r) const { return G.BlockAt(I, J) + r * B; }
  // The columns of block J that row `row` can reach: past the last column
  // whose envelope begins at or above the row, the row holds only zeros.
  int64_t ColumnsReached(int64_t J, int64_t row) const {
    int64_t to = B;
    while (to > 0 && G.FirstColumn(J * B + to - 1) > row) --to;
    return to;
  }
};

}  // namespace lorvana
