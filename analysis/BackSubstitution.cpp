// The back substitution, with the bits of the plain elimination's.
//
// The plain elimination works out x[r] = q[r] / pivot − Σ (g[j]·x[j]) / pivot,
// the sum taken in increasing j, each term divided by the pivot on its own
// before it is added: that order defines the displacements to the last bit,
// so it stays, though one division after the sum would be cheaper. The
// terms past the columns a row reaches are zeros, and are left out.
//
// Many cases go through together, a case to a lane of a vector: a lane
// rounds as the scalar operation does. Their quotients are taken by the
// pivot's reciprocal and two multiply-adds, which gives the division's bits
// (ReciprocalQuotient.h) wherever the pivot, the row's entries and the
// displacements the row reaches lie in the range where that holds;
// elsewhere, and on processors without the multiply-add, the row divides.
#include "analysis/BackSubstitution.h"

#include <algorithm>
#include <cstring>

#include "analysis/BlockUpdate.h"
#include "analysis/ReciprocalQuotient.h"
#include "model/FloatFaults.h"

namespace lorvana {

namespace {

constexpr int64_t B = ProfileMatrix::Block;

}  // namespace

// The terms of a block are worked out together, and summed in order. The
// caller raises the fault, since an exception must not leave a function
// built in several versions.
LORVANA_VECTOR_CLONES int64_t SubstituteBack(const BlockedSystem& s, const double* q, double* x, int64_t last) {
  double terms[B];
  for (int64_t r = last; r >= 0; --r) {
    const int64_t R = r / B, i = r % B;
    const double* gr = s.Row(R, R, i);
    const double pivot = gr[i];
    double sum = 0;
    auto add = [&](const double* g, const double* xs, int64_t from, int64_t to) {
      for (int64_t j = from; j < to; ++j) terms[j] = (g[j] * xs[j]) / pivot;
      for (int64_t j = from; j < to; ++j) sum = sum + terms[j];
    };
    add(gr, x + R * B, i + 1, s.Rows(R));
    // Past the columns the row reaches each term is (0·x) / pivot, a zero,
    // and adding a zero leaves the sum as it is (the sum is never −0).
    for (int64_t J : s.below[R]) add(s.Row(R, J, i), x + J * B, 0, std::min(s.Rows(J), s.ColumnsReached(J, r)));
    x[r] = q[r] / pivot - sum;
    if (FloatFaultRaised()) return r;
  }
  return -1;
}

namespace {

// The back substitution of every case of a group, in place of its reduced
// loads X, Vectors × V's lanes at a time, the cases and some padding: each
// displacement's terms in increasing column, each divided by the pivot on
// its own, as for a single case. A lane of a vector operation rounds as the
// scalar operation does. With Reciprocal, a row's quotients are taken by
// the pivot's reciprocal (ReciprocalQuotient), which gives them the bits of
// the division, whenever the pivot, the row's entries and every
// displacement the row reaches lie in its range: a row outside it, and the
// rows above that reach a displacement outside it, divide.
template <typename V, int Vectors, bool Reciprocal>
inline void SubstituteCases(const BlockedSystem& s, double* X, int64_t W) {
  constexpr int64_t Width = sizeof(V) / sizeof(double);
  int64_t outside = s.n;  // the lowest row so far with a displacement outside the reciprocal's range
  for (int64_t r = s.n - 1; r >= 0; --r) {
    const int64_t R = r / B, i = r % B;
    const double* gr = s.Row(R, R, i);
    const double pivot = gr[i];
    // The row's entries right of the pivot, block by block, and the
    // displacements they multiply, from row `first` on. Past the columns
    // the row reaches each term is (0·x) / pivot, a zero, and adding a zero
    // leaves the sum as it is (the sum is never −0).
    auto forEachPart = [&](auto part) {
      part(gr, R * B, i + 1, s.Rows(R));
      for (int64_t J : s.below[R]) part(s.Row(R, J, i), J * B, 0, std::min(s.Rows(J), s.ColumnsReached(J, r)));
    };
    V sum[Vectors];
    for (int v = 0; v < Vectors; ++v) sum[v] = V{};
    const V p = V{} + pivot;
    auto addTerms = [&](auto quotient) {
      forEachPart([&](const double* g, int64_t first, int64_t from, int64_t to) {
        for (int64_t j = from; j < to; ++j) {
          const double gj = g[j];  // a scalar operand: one broadcast from memory
          const double* xj = X + (first + j) * W;
          for (int v = 0; v < Vectors; ++v) {
            V xv;
            std::memcpy(&xv, xj + Width * v, sizeof xv);
            V term = gj * xv;
            quotient(term);
            sum[v] = sum[v] + term;
          }
        }
      });
    };
    bool reciprocal = false;
    if constexpr (Reciprocal) {
      reciprocal = ReciprocalDivisor(pivot);
      int64_t last = r;  // the last column the row reaches
      forEachPart([&](const double* g, int64_t first, int64_t from, int64_t to) {
        // The row above in the same blocks, from memory while this one is worked.
        for (int64_t j = i > 0 ? 0 : to; j < to; j += 8) __builtin_prefetch(g - B + j);
        reciprocal = reciprocal && ReciprocalFactors(g + from, to - from);
        if (to > from) last = std::max(last, first + to - 1);
      });
      reciprocal = reciprocal && last < outside;
      if (reciprocal) {
        const V y = V{} + 1.0 / pivot;
        addTerms([&](V& t) { ReciprocalQuotient(t, p, y); });
      }
    }
    if (!reciprocal) addTerms([&](V& t) { t = t / p; });
    for (int v = 0; v < Vectors; ++v) {
      V xv;
      std::memcpy(&xv, X + r * W + Width * v, sizeof xv);
      xv = xv / p - sum[v];
      std::memcpy(X + r * W + Width * v, &xv, sizeof xv);
    }
    if (Reciprocal && !ReciprocalFactors(X + r * W, W)) outside = r;
  }
}

// The versions of the back substitution. The compiler builds the whole of
// each for its processor (flatten), the multiply-adds included.
typedef double Lanes __attribute__((vector_size(64)));

#ifdef LORVANA_RECIPROCAL_QUOTIENTS
__attribute__((target("avx512f"), flatten)) void SubstituteCasesAvx512(const BlockedSystem& s, double* X, int64_t W) {
  switch (W / 8) {
    case 1: return SubstituteCases<Doubles8, 1, true>(s, X, W);
    case 2: return SubstituteCases<Doubles8, 2, true>(s, X, W);
    case 3: return SubstituteCases<Doubles8, 3, true>(s, X, W);
    default: return SubstituteCases<Doubles8, 4, true>(s, X, W);
  }
}

__attribute__((target("avx2,fma"), flatten)) void SubstituteCasesAvx2(const BlockedSystem& s, double* X, int64_t W) {
  switch (W / 8) {
    case 1: return SubstituteCases<Doubles4, 2, true>(s, X, W);
    case 2: return SubstituteCases<Doubles4, 4, true>(s, X, W);
    case 3: return SubstituteCases<Doubles4, 6, true>(s, X, W);
    default: return SubstituteCases<Doubles4, 8, true>(s, X, W);
  }
}
#endif

LORVANA_VECTOR_CLONES __attribute__((flatten)) void SubstituteCasesByDivision(const BlockedSystem& s, double* X,
                                                                          int64_t W) {
  switch (W / 8) {
    case 1: return SubstituteCases<Lanes, 1, false>(s, X, W);
    case 2: return SubstituteCases<Lanes, 2, false>(s, X, W);
    case 3: return SubstituteCases<Lanes, 3, false>(s, X, W);
    default: return SubstituteCases<Lanes, 4, false>(s, X, W);
  }
}

}  // namespace

void SubstituteBackCases(const BlockedSystem& s, double* X, int64_t W) {
#ifdef LORVANA_RECIPROCAL_QUOTIENTS
  static const QuotientLanes lanes = ChosenQuotientLanes();
  if (lanes == QuotientLanes::Eight) return SubstituteCasesAvx512(s, X, W);
  if (lanes == QuotientLanes::Four) return SubstituteCasesAvx2(s, X, W);
#endif
  SubstituteCasesByDivision(s, X, W);
}

}  // namespace lorvana
