// The replay of a fault in the plain order.
//
// The plain order decides which fault a faulty model reports. The blocked
// elimination only notices that a block of steps met one (a zero pivot or a
// raised flag); the matrix is then filled again, in the memory it has, and
// eliminated in the plain order from the start of that block on, which
// finds its first fault. A load vector's own fault (an overflow) leaves an
// infinity or a NaN in its reduced loads, or else in its displacements; that
// vector is then taken again through the plain order, alone, from its loads
// or from its reduced loads, which finds its first fault. A fault of the
// matrix ends every vector that has not met one of its own before it, so the
// first vector is then the one to report.
//
// The steps here go one after another, in increasing k and row after row,
// over the same envelope as the blocked steps, the flags read after each;
// a load of −0 takes the one change of sign that the steps left out before
// its envelope would make, as in the blocked steps (CaseGroups.cpp). Every
// fault names the file's equation.
#include "analysis/FaultReplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/BackSubstitution.h"
#include "analysis/SolverFaults.h"
#include "model/FloatFaults.h"

namespace lorvana {

namespace {

constexpr int64_t B = ProfileMatrix::Block;

// A pivot of zero at step k, the rows above it final. The structure is
// free to move as x says with x_k = 1, the equations after k at rest and
// those before it as their rows ask (U·x = 0 over rows 0 … k): the
// releases that let it, when the model has any, are named from that. q and
// x, as long as the matrix's rows, are taken for the movement.
[[noreturn]] void RaiseZeroPivot(const BlockedSystem& s, const ModelStore& store, int64_t k, double dividend, double* q,
                                 double* x, const std::string& label) {
  const int64_t rows = s.Blocks() * B;
  double* movement = nullptr;
  if (store.Extension.HasReleases()) {
    FloatEnvironment environment;
    std::fill_n(q, rows, 0.0);
    std::fill_n(x, rows, 0.0);
    x[k] = 1;
    SubstituteBack(s, q, x, k - 1);
    for (int64_t e = 0; e < s.n; ++e) q[FileEquation(store, e + 1) - 1] = x[e];
    movement = q;
  }
  RaiseMechanism(store, FileEquation(store, k + 1), movement, dividend, label);
}

[[noreturn]] void RaiseMatrixFault(const BlockedSystem& s, const ModelStore& store, const MatrixFault& fault, double* q,
                                   double* x, const std::string& label) {
  if (fault.i == fault.k) {
    std::feclearexcept(FE_ALL_EXCEPT);
    RaiseZeroPivot(s, store, fault.k, fault.dividend, q, x, label);
  }
  std::fesetexceptflag(&fault.flags, FE_ALL_EXCEPT);
  RaiseFloatFault(label + EliminationDetail(FileEquation(store, fault.k + 1), FileEquation(store, fault.i + 1)));
}

}  // namespace

MatrixFault EliminateInOrder(BlockedSystem& s, int64_t from) {
  for (int64_t K = from; K < s.Blocks(); ++K) {
    const std::vector<int64_t>& below = s.below[K];
    double* D = s.G.BlockAt(K, K);
    for (int64_t k = 0; k < s.Steps(K); ++k) {
      const int64_t pivotRow = K * B + k;
      const double pivot = D[k * B + k];
      if (pivot == 0) {
        MatrixFault fault;
        fault.k = fault.i = pivotRow;
        fault.dividend = s.G(pivotRow + 2, pivotRow + 1);
        return fault;
      }
      // Row i of block I: its entries in block column K, then in the blocks
      // right of K. True when the step raised a flag.
      auto eliminate = [&](int64_t I, int64_t i) {
        double* li = s.Row(I, K, i);
        const double f = li[k] / pivot;
        li[k] = f;
        for (int64_t j = k + 1; j < B; ++j) li[j] = li[j] - f * D[k * B + j];
        for (int64_t J : below) {
          double* gi = s.Row(I, J, i);
          const double* gk = s.Row(K, J, k);
          for (int64_t j = 0; j < B; ++j) gi[j] = gi[j] - f * gk[j];
        }
        return FloatFaultRaised();
      };
      MatrixFault fault;
      for (int64_t i = k + 1; i < s.Rows(K) && !fault.Found(); ++i) {
        if (eliminate(K, i)) fault.k = pivotRow, fault.i = K * B + i;
      }
      for (std::size_t b = 0; b < below.size() && !fault.Found(); ++b) {
        for (int64_t i = 0; i < s.Rows(below[b]) && !fault.Found(); ++i) {
          if (eliminate(below[b], i)) fault.k = pivotRow, fault.i = below[b] * B + i;
        }
      }
      if (fault.Found()) {
        std::fegetexceptflag(&fault.flags, FE_ALL_EXCEPT);
        return fault;
      }
    }
  }
  return {};
}

void SubstituteCaseInOrder(const BlockedSystem& s, const ModelStore& store, const double* q, double* x,
                           const std::string& label) {
  const int64_t faulty = SubstituteBack(s, q, x, s.n - 1);
  if (faulty >= 0) RaiseFloatFault(label + DisplacementDetail(FileEquation(store, faulty + 1)));
}

void SolveCaseInOrder(const BlockedSystem& s, const ModelStore& store, double* q, double* x, const MatrixFault& fault,
                      const std::string& label) {
  std::feclearexcept(FE_ALL_EXCEPT);
  bool turns = false;
  // A −0 load of a row whose envelope begins at block K: what the
  // zero-multiplier steps before block K made of it.
  auto enterEnvelope = [&](int64_t I) {
    for (int64_t r = I * B; r < I * B + s.Rows(I) && turns; ++r) {
      if (q[r] == 0) q[r] = 0.0;
    }
  };
  for (int64_t K = 0; K < s.Blocks(); ++K) {
    if (s.G.FirstBlock(K) == K) enterEnvelope(K);
    for (int64_t I : s.below[K]) {
      if (s.G.FirstBlock(I) == K) enterEnvelope(I);
    }
    const double* D = s.G.BlockAt(K, K);
    for (int64_t k = 0; k < s.Steps(K); ++k) {
      const int64_t pivotRow = K * B + k;
      if (fault.At(pivotRow, pivotRow)) RaiseMatrixFault(s, store, fault, q, x, label);
      turns = turns || std::signbit(D[k * B + k]) != std::signbit(q[pivotRow]);
      auto reduce = [&](int64_t I, int64_t i) {
        const int64_t row = I * B + i;
        if (fault.At(pivotRow, row)) RaiseMatrixFault(s, store, fault, q, x, label);
        q[row] = q[row] - s.Row(I, K, i)[k] * q[pivotRow];
        if (FloatFaultRaised()) RaiseFloatFault(label + EliminationDetail(FileEquation(store, pivotRow + 1), FileEquation(store, row + 1)));
      };
      for (int64_t i = k + 1; i < s.Rows(K); ++i) reduce(K, i);
      for (int64_t I : s.below[K]) {
        for (int64_t i = 0; i < s.Rows(I); ++i) reduce(I, i);
      }
    }
  }
  if (fault.Found()) RaiseMatrixFault(s, store, fault, q, x, label);
  const int64_t n = s.n;
  // The last pivot is the one the elimination never divides by.
  if (s.G(n, n) == 0) RaiseZeroPivot(s, store, n - 1, q[n - 1], q, x, label);
  SubstituteCaseInOrder(s, store, q, x, label);
}

}  // namespace lorvana
