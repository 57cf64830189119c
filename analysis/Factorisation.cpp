// The factorisation of the profile matrix by blocks, with the bits of the
// plain elimination.
//
// The plain elimination takes, for k = 1 … n−1 and every row i > k, the
// multiplier f = G[i][k] / G[k][k] and then G[i][j] = G[i][j] − f·G[k][j].
// Every entry thus sees its own sequence of products subtracted, in
// increasing k, each from row k as row k stands once it has been the pivot
// row. The steps here perform, for every entry, that same sequence of double
// operations, and no other; they only do them in another order across
// entries (block by block, each block a task of the schedule) and leave out
// the products with a zero factor (a zero outside the envelope or past the
// columns a row reaches, or a multiplier that is 0): the matrix never holds
// −0 (it starts at +0, supports write +0 and 1, and x − y is −0 only when x
// is −0 already) nor an infinity (an overflow stops the run), so g − f·0 and
// g − 0·u are g, whatever the sign of the zero product. So the factor has
// the bits the plain elimination gives it; the loads' own steps are in
// CaseGroups.cpp.
#include "analysis/Factorisation.h"

#include <algorithm>
#include <cmath>

#include "model/FloatFaults.h"

namespace lorvana {

namespace {

constexpr int64_t B = ProfileMatrix::Block;
// Steps taken together inside a block: a multiple of the kernel tiles' sides.
constexpr int64_t Panel = 16;

// Within a block the steps go Panel at a time: the panel's own columns (or
// rows) first, one step after another, then all its steps at once on the
// rest of the block through the kernel. Each entry still sees its products
// in increasing k, each pivot row final before it is used.
//
// Zeros, exactly as the plain elimination leaves them: a zero entry has
// the multiplier 0 / pivot, the zero with the pivot's sign, which the loads
// still need; a zero multiplier, or a zero of row k past the columns it
// reaches, makes a zero product, and g − (±0) is g.

// The kernel's steps k0 … kEnd − 1 on the rows from rowsFrom and the columns
// from columnsFrom of C; rowFirst and columnFirst give where the envelopes
// of A's rows and U's columns begin, counted from the block's first step.
// The panel's edges fall on the edges of the kernel's tiles.
void SubtractPanel(SubtractBlockProduct subtract, double* C, const double* A, const double* U, int64_t k0,
                   int64_t kEnd, int64_t rowsFrom, const int64_t* rowFirst, int64_t columnsFrom,
                   const int64_t* columnFirst) {
  int64_t rows[B], columns[B];
  for (int64_t r = 0; r < B; ++r) {
    rows[r] = r < rowsFrom ? B : std::max(k0, rowFirst[r]);
    columns[r] = r < columnsFrom ? B : std::max(k0, columnFirst[r]);
  }
  subtract(C, A, U, kEnd, rows, columns);
}

// Where the envelope of each row of block I (or column of block column I)
// begins, counted from the first step of block K.
void EnvelopeStarts(const BlockedSystem& s, int64_t I, int64_t K, int64_t* first) {
  for (int64_t r = 0; r < B; ++r) first[r] = s.G.FirstColumn(I * B + r) - K * B;
}

// Step k on rows from … to − 1 of block X, in the columns up to `columns`:
// each row's multiplier x[k] / pivot, kept in x[k], then x[j] − f·d[j] with
// d the pivot row. Inlined into each vectorised version of its callers.
inline __attribute__((always_inline)) void TakeStep(const double* D, double* X, int64_t k, int64_t from, int64_t to,
                                                    int64_t columns) {
  const double pivot = D[k * B + k];
  const double* dk = D + k * B;
  for (int64_t i = from; i < to; ++i) {
    double* xi = X + i * B;
    if (xi[k] == 0) {
      xi[k] = std::copysign(0.0, pivot);
      continue;
    }
    const double f = xi[k] / pivot;
    xi[k] = f;
    for (int64_t j = k + 1; j < columns; ++j) xi[j] = xi[j] - f * dk[j];
  }
}

// The steps k0 … kEnd − 1 on the panel's own rows of block X (the pivot
// rows, in block column J), from column `from` on: row after row, each
// taking the products of the rows above it in the panel, already final,
// with the multipliers of the diagonal block D.
inline __attribute__((always_inline)) void TakePanelRows(const BlockedSystem& s, const double* D, double* X, int64_t K,
                                                         int64_t J, int64_t k0, int64_t kEnd, int64_t from) {
  int64_t reached[Panel];
  for (int64_t k = k0; k < kEnd; ++k) reached[k - k0] = s.ColumnsReached(J, K * B + k);
  for (int64_t i = k0 + 1; i < std::min(k0 + Panel, s.Rows(K)); ++i) {
    for (int64_t k = k0; k < std::min(i, kEnd); ++k) {
      const double f = D[i * B + k];
      if (f == 0) continue;
      for (int64_t j = from; j < reached[k - k0]; ++j) X[i * B + j] = X[i * B + j] - f * X[k * B + j];
    }
  }
}

// The steps of block K within the diagonal block. False at a zero pivot.
LORVANA_VECTOR_CLONES bool EliminateDiagonal(BlockedSystem& s, int64_t K, SubtractBlockProduct subtract) {
  double* D = s.G.BlockAt(K, K);
  int64_t first[B];
  EnvelopeStarts(s, K, K, first);
  for (int64_t k0 = 0; k0 < s.Steps(K); k0 += Panel) {
    const int64_t kEnd = std::min(k0 + Panel, s.Steps(K));
    // The panel's columns, in every row below the pivot.
    for (int64_t k = k0; k < kEnd; ++k) {
      if (D[k * B + k] == 0) return false;
      TakeStep(D, D, k, k + 1, s.Rows(K), std::min(k0 + Panel, s.ColumnsReached(K, K * B + k)));
    }
    // The panel's rows, right of the panel.
    TakePanelRows(s, D, D, K, K, k0, kEnd, k0 + Panel);
    SubtractPanel(subtract, D, D, D, k0, kEnd, k0 + Panel, first, k0 + Panel, first);
  }
  return true;
}

// The steps of block K on the block (K, J) right of the diagonal block.
LORVANA_VECTOR_CLONES void EliminateRight(BlockedSystem& s, int64_t K, int64_t J, SubtractBlockProduct subtract) {
  const double* D = s.G.BlockAt(K, K);
  double* U = s.G.BlockAt(K, J);
  int64_t rowFirst[B], columnFirst[B];
  EnvelopeStarts(s, K, K, rowFirst);
  EnvelopeStarts(s, J, K, columnFirst);
  for (int64_t k0 = 0; k0 < s.Steps(K); k0 += Panel) {
    const int64_t kEnd = std::min(k0 + Panel, s.Steps(K));
    TakePanelRows(s, D, U, K, J, k0, kEnd, 0);
    SubtractPanel(subtract, U, D, U, k0, kEnd, k0 + Panel, rowFirst, 0, columnFirst);
  }
}

// The steps of block K on the block (I, K) below the diagonal block: the
// multipliers of its rows. Step after step, so that the divisions of the
// rows overlap.
LORVANA_VECTOR_CLONES void EliminateBelow(BlockedSystem& s, int64_t K, int64_t I, SubtractBlockProduct subtract) {
  const double* D = s.G.BlockAt(K, K);
  double* L = s.G.BlockAt(I, K);
  int64_t rowFirst[B], columnFirst[B];
  EnvelopeStarts(s, I, K, rowFirst);
  EnvelopeStarts(s, K, K, columnFirst);
  for (int64_t k0 = 0; k0 < s.Steps(K); k0 += Panel) {
    const int64_t kEnd = std::min(k0 + Panel, s.Steps(K));
    for (int64_t k = k0; k < kEnd; ++k) {
      TakeStep(D, L, k, 0, s.Rows(I), std::min(k0 + Panel, s.ColumnsReached(K, K * B + k)));
    }
    SubtractPanel(subtract, L, L, D, k0, kEnd, 0, rowFirst, k0 + Panel, columnFirst);
  }
}

// The own work of pivot block K: the diagonal block and the blocks right of
// it. False at a zero pivot.
bool EliminatePivotRow(BlockedSystem& s, int64_t K, SubtractBlockProduct subtract) {
  if (!EliminateDiagonal(s, K, subtract)) return false;
  for (int64_t J : s.below[K]) EliminateRight(s, K, J, subtract);
  return true;
}

// The steps of block K on block row I below it: the multipliers in block
// (I, K), then each block (I, J) right of it.
// Row r of (I, J) takes the products from step rowFirst[r] on, column c from
// columnFirst[c] on: the first columns of their envelopes.
void EliminateRowBelow(BlockedSystem& s, int64_t K, int64_t I, SubtractBlockProduct subtract) {
  EliminateBelow(s, K, I, subtract);
  int64_t rowFirst[B], columnFirst[B];
  EnvelopeStarts(s, I, K, rowFirst);
  for (int64_t J : s.below[K]) {
    EnvelopeStarts(s, J, K, columnFirst);
    subtract(s.G.BlockAt(I, J), s.G.BlockAt(I, K), s.G.BlockAt(K, J), s.Steps(K), rowFirst, columnFirst);
  }
}

}  // namespace

MatrixSteps::MatrixSteps(BlockedSystem& s) : s_(s), subtract_(ChosenBlockProductKernel().run) {}

bool MatrixSteps::Pivot(int64_t K) {
  ClearFloatFaults();
  return EliminatePivotRow(s_, K, subtract_) && !FloatFaultRaised();
}

bool MatrixSteps::Below(int64_t K, int64_t I) {
  ClearFloatFaults();
  EliminateRowBelow(s_, K, I, subtract_);
  return !FloatFaultRaised();
}

}  // namespace lorvana
