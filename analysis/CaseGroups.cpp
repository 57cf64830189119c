// The loads' forward steps and the groups of load cases, with the bits of
// the plain elimination of each case's own load vector.
//
// The steps on the matrix do not depend on the loads, so the matrix is
// eliminated once, keeping its multipliers, and each load vector takes its
// own steps q[i] = q[i] − f·q[k] with those multipliers, in increasing k,
// zeros included (a load may be −0), then its back substitution: the same
// operations as in the plain elimination of that vector alone. A lone
// vector takes its steps in the matrix's tasks, each block of multipliers
// as soon as it is final. Many go through together, as the columns of
// blocks, in groups, one to a thread, once the matrix is factorised: each
// group takes its steps block row after block row, and then its back
// substitution.
//
// The one rule for −0. The steps of a row outside its envelope, where
// f = 0/pivot, are left out: there q − (±0)·q[k] is q, except that a load
// of −0 turns into +0 at the first step whose product is −0, that is where
// the signs of the pivot and of q[k] differ. Each case keeps, in `turns`,
// whether some step so far was such a step, and the one change is made when
// a row's envelope begins, as its loads are taken in.
#include "analysis/CaseGroups.h"

#include <algorithm>
#include <cmath>

#include "analysis/BackSubstitution.h"

namespace lorvana {

namespace {

constexpr int64_t B = ProfileMatrix::Block;

// The loads of the group's cases at equations from … to − 1, rows of
// `loads` in the file's order, into its rows, in the matrix's.
void TakeLoads(const BlockedSystem& s, const Matrix& loads, CaseGroup& g, int64_t from, int64_t to) {
  const int64_t W = g.width;
  const int64_t* order = s.FileOrder();
  // Eight equations at a time: a cache line of each case's loads.
  for (int64_t e0 = from; e0 < to; e0 += 8) {
    for (int64_t c = 0; c < g.count; ++c) {
      const double* load = loads.Row(g.first + c + 1);
      for (int64_t e = e0; e < std::min(e0 + 8, to); ++e) g.Y()[e * W + c] = load[(order ? order[e] : e) + 1];
    }
  }
}

// Block row I's loads as its envelope begins, with `turns` as it stands
// there: the steps before the envelope, left out, turn a load of −0 into +0
// where `turns` says one of them would have.
void EnterEnvelope(const BlockedSystem& s, const Matrix& loads, CaseGroup& g, int64_t I, const unsigned char* turns) {
  const int64_t W = g.width;
  TakeLoads(s, loads, g, I * B, I * B + s.Rows(I));
  for (int64_t r = I * B; r < I * B + s.Rows(I); ++r) {
    double* yr = g.Y() + r * W;
    for (int64_t c = 0; c < W; ++c) yr[c] = yr[c] == 0 && turns[c] ? 0.0 : yr[c];
  }
}

// The steps of block K on the loads of its own rows, in the diagonal block,
// for Lanes of the cases from YK on: row after row, each load held in a
// register while it takes the products of the rows above it, already
// final, in increasing k; then the row's own step records, case by case,
// whether its product was −0 for a load of −0 outside an envelope.
template <int Lanes>
inline __attribute__((always_inline)) void StepDiagonalRows(const BlockedSystem& s, int64_t K, double* YK, int64_t W,
                                                            unsigned char* turns) {
  const double* D = s.G.BlockAt(K, K);
  const int64_t steps = s.Steps(K);
  for (int64_t i = 0; i < s.Rows(K); ++i) {
    double* row = YK + i * W;
    double yi[Lanes];
    for (int c = 0; c < Lanes; ++c) yi[c] = row[c];
    for (int64_t k = 0; k < std::min(i, steps); ++k) {
      const double f = D[i * B + k];
      const double* yk = YK + k * W;
      for (int c = 0; c < Lanes; ++c) yi[c] = yi[c] - f * yk[c];
    }
    for (int c = 0; c < Lanes; ++c) row[c] = yi[c];
    if (i < steps) {
      const bool negativePivot = std::signbit(D[i * B + i]);
      for (int c = 0; c < Lanes; ++c) turns[c] = turns[c] | (negativePivot != std::signbit(yi[c]));
    }
  }
}

// StepDiagonalRows for every case of the group, the lanes in registers.
LORVANA_VECTOR_CLONES void StepLoadsOfDiagonal(const BlockedSystem& s, CaseGroup& g, int64_t K) {
  const int64_t W = g.width;
  double* YK = g.Y() + K * B * W;
  unsigned char* turns = g.turns.data();
  switch (W) {
    case 8: return StepDiagonalRows<8>(s, K, YK, W, turns);
    case 16: return StepDiagonalRows<16>(s, K, YK, W, turns);
    case 24: return StepDiagonalRows<24>(s, K, YK, W, turns);
    case 32: return StepDiagonalRows<32>(s, K, YK, W, turns);
    default:
      for (int64_t c0 = 0; c0 < W; c0 += 8) StepDiagonalRows<8>(s, K, YK + c0, W, turns + c0);
  }
}

// The forward steps of a lone case's loads, block by block as the
// matrix's: pivot block K first within the diagonal block, then on the
// blocks below through the kernel (LoadSteps). Each load still takes its
// products in increasing k, zeros included, so a −0 load fares as in the
// plain order. A block row's loads are taken in as its first step comes.
void ReduceLoadsOfDiagonal(const BlockedSystem& s, const Matrix& loads, CaseGroup& g, int64_t K) {
  if (s.G.FirstBlock(K) == K) EnterEnvelope(s, loads, g, K, g.turns.data());
  for (int64_t I : s.below[K]) {
    if (s.G.FirstBlock(I) == K) EnterEnvelope(s, loads, g, I, g.turns.data());
  }
  StepLoadsOfDiagonal(s, g, K);
}

// The same steps for a group alone, once the matrix is factorised, block
// row after block row: each row's loads take the products of every block
// of multipliers left of the diagonal, in increasing order, and then the
// steps within the diagonal block. Each load meets its products in the same
// order as above, and a block row's loads stay in the cache through all of
// them. The rule for −0 at the envelope's beginning reads `turns` as it
// stood there.
void ReduceGroupLoads(const BlockedSystem& s, const Matrix& loads, CaseGroup& g, SubtractLoadsRowProduct subtract) {
  const int64_t W = g.width;
  double* const Y = g.Y();
  for (int64_t I = 0; I < s.Blocks(); ++I) {
    std::copy_n(g.turns.data(), W, g.turnsBefore.data() + I * W);
    const int64_t first = s.G.FirstBlock(I);
    EnterEnvelope(s, loads, g, I, g.turnsBefore.data() + first * W);
    // Every block left of the diagonal block has a full block of steps.
    if (first < I) subtract(Y + I * B * W, s.G.BlockAt(I, first), Y + first * B * W, I - first, W);
    StepLoadsOfDiagonal(s, g, I);
  }
}

// Whether each case's values in the group's rows are finite.
void CheckFinite(const CaseGroup& g, int64_t n, std::vector<unsigned char>& finite) {
  for (int64_t e = 0; e < n; ++e) {
    const double* row = g.Y() + e * g.width;
    for (int64_t c = 0; c < g.width; ++c) finite[c] = finite[c] & std::isfinite(row[c]);
  }
}

// From the group's rows into rows of `to`, one per case, in the file's
// order; a case whose flag in `only` (when given) is 0 is left as it is.
// With `finite`, also whether each case's values are finite.
void CopyCases(const BlockedSystem& s, const CaseGroup& g, Matrix& to, const unsigned char* only,
               std::vector<unsigned char>* finite = nullptr) {
  const int64_t* order = s.FileOrder();
  // Eight equations at a time: a cache line of each case's row.
  for (int64_t e0 = 0; e0 < s.n; e0 += 8) {
    for (int64_t c = 0; c < g.count; ++c) {
      if (only && !only[c]) continue;
      double* row = to.Row(g.first + c + 1);
      bool allFinite = true;
      for (int64_t e = e0; e < std::min(e0 + 8, s.n); ++e) {
        const double value = g.Y()[e * g.width + c];
        row[(order ? order[e] : e) + 1] = value;
        allFinite = allFinite & std::isfinite(value);
      }
      if (finite) (*finite)[c] = (*finite)[c] & allFinite;
    }
  }
}

}  // namespace

double CaseGroup::BytesFor(int64_t count, int64_t cases, int64_t rows) {
  const int64_t width = (count + Columns - 1) / Columns * Columns;
  const double history = cases > 1 ? 1.0 * rows / ProfileMatrix::Block * width : 0.0;
  return (1.0 * rows * width + (cases == 1 ? 2.0 * rows : 0.0)) * sizeof(double) + 4.0 * width + history;
}

void CaseGroup::Shape(int64_t firstCase, int64_t cases, int64_t runCases, int64_t rows) {
  first = firstCase;
  count = cases;
  width = (count + Columns - 1) / Columns * Columns;
  y.Resize(rows, width);
  turns.assign(static_cast<std::size_t>(width), 0);
  finiteLoads.assign(static_cast<std::size_t>(width), 1);
  finiteDisplacements.assign(static_cast<std::size_t>(width), 1);
  if (runCases == 1) {
    q1.Resize(rows, 1);
    x1.Resize(rows, 1);
  } else {
    turnsBefore.assign(static_cast<std::size_t>(rows / ProfileMatrix::Block * width), 0);
  }
}

LoadSteps::LoadSteps(const BlockedSystem& s, const Matrix& loads, CaseGroup& group)
    : s_(s), loads_(loads), g_(group), subtract_(ChosenBlockProductKernel().loads) {}

bool LoadSteps::Pivot(int64_t K) {
  ReduceLoadsOfDiagonal(s_, loads_, g_, K);
  return true;
}

bool LoadSteps::Below(int64_t K, int64_t I) {
  subtract_(g_.Y() + I * B * g_.width, s_.G.BlockAt(I, K), g_.Y() + K * B * g_.width, s_.Steps(K), g_.width,
            g_.width);
  return true;
}

void CopyCase(const BlockedSystem& s, const CaseGroup& g, int64_t c, Matrix& to) {
  const int64_t* order = s.FileOrder();
  double* row = to.Row(g.first + c + 1);
  for (int64_t e = 0; e < s.n; ++e) row[(order ? order[e] : e) + 1] = g.Y()[e * g.width + c];
}

void SubstituteLoneCase(const BlockedSystem& s, CaseGroup& g, Matrix& loads, Matrix& displacements) {
  const int64_t W = g.width;
  CheckFinite(g, s.n, g.finiteLoads);
  CopyCases(s, g, loads, g.finiteLoads.data());
  for (int64_t e = 0; e < s.n; ++e) g.q1[e + 1] = g.Y()[e * W];
  SubstituteBack(s, &g.q1[1], &g.x1[1], s.n - 1);
  for (int64_t e = 0; e < s.n; ++e) g.Y()[e * W] = g.x1[e + 1];
  CopyCases(s, g, displacements, nullptr, &g.finiteDisplacements);
}

void SubstituteGroupInPlace(const BlockedSystem& s, CaseGroup& g, Matrix& loads) {
  ReduceGroupLoads(s, loads, g, ChosenBlockProductKernel().loadsRow);
  SubstituteBackCases(s, g.Y(), g.width);
  CheckFinite(g, s.n, g.finiteDisplacements);
  CopyCases(s, g, loads, g.finiteDisplacements.data());
}

}  // namespace lorvana
