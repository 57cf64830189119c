// SolveLoadCases, one case after another: each case eliminated on its own
// copy of the assembled matrix. Slow (nothing of the factorisation is
// shared), but with the bits and the faults of the plain elimination.
//
// A case without prescribed displacements goes through SolveDisplacements,
// whose supports write 0 on the fixed rows. A case with one eliminates in
// the plain order itself, keeping the prescribed value on its fixed row.
#include <cmath>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/SolverFaults.h"
#include "model/Errors.h"
#include "model/FloatFaults.h"

namespace lorvana {

namespace {

// The plain elimination of G·x = q, q holding the prescribed displacement
// on each fixed row, on the matrix kept by profile. Entries outside the
// envelope are zeros that every step leaves as they are; only the loads of
// the rows outside it see the multiplier ±0.
void SolvePrescribed(ModelStore& store, std::vector<double>& q, std::vector<double>& x) {
  const int64_t n = EquationCount(store);
  ProfileMatrix& G = store.GlobalStiffness;
  FloatEnvironment environment;
  for (int64_t r = 1; r <= n; ++r) {
    if (!IsFixed(store.NodalRestraints[r])) continue;
    for (int64_t c = 1; c <= n; ++c) {
      if (G.Holds(r, c)) G.At(r, c) = 0.0;
    }
    G.At(r, r) = 1.0;
  }
  for (int64_t k = 1; k <= n - 1; ++k) {
    const double pivot = G(k, k);
    if (pivot == 0) RaiseDivisionFault(G(k + 1, k), ZeroPivotDetail(store, k));
    for (int64_t i = k + 1; i <= n; ++i) {
      const bool inside = G.Holds(i, k);
      const double f = (inside ? G(i, k) : 0.0) / pivot;
      if (inside) {
        G.At(i, k) = 0;
        for (int64_t j = k + 1; j <= n; ++j) {
          const double gkj = G(k, j);
          if (gkj != 0) G.At(i, j) = G.At(i, j) - f * gkj;
        }
      }
      q[i] = q[i] - f * q[k];
      if (FloatFaultRaised()) RaiseFloatFault(EliminationDetail(k, i));
    }
  }
  if (G(n, n) == 0) RaiseDivisionFault(q[n], ZeroPivotDetail(store, n));
  x[n] = q[n] / G(n, n);
  if (FloatFaultRaised()) RaiseFloatFault(DisplacementDetail(n));
  for (int64_t r = n - 1; r >= 1; --r) {
    double s = 0;
    for (int64_t j = r + 1; j <= n; ++j) {
      const double g = G(r, j);
      if (g != 0) s = s + (g * x[j]) / G(r, r);
    }
    x[r] = q[r] / G(r, r) - s;
    if (FloatFaultRaised()) RaiseFloatFault(DisplacementDetail(r));
  }
}

}  // namespace

void SolveLoadCases(ModelStore& store, Matrix& loads, Matrix& displacements) {
  const int64_t n = EquationCount(store);
  const int64_t cases = loads.Rows();
  displacements.Resize(cases, n);
  if (n <= 0) return;
  const ProfileMatrix assembled = store.GlobalStiffness;
  const Matrix nodalLoads = store.NodalLoads;
  std::vector<double> q(static_cast<std::size_t>(n) + 1), x(static_cast<std::size_t>(n) + 1);
  for (int64_t c = 1; c <= cases; ++c) {
    if (c > 1) store.GlobalStiffness = assembled;
    bool prescribed = false;
    for (int64_t e = 1; e <= n; ++e) {
      q[e] = loads(c, e);
      // SolveDisplacements writes +0 on a fixed row: a −0 is prescribed too.
      prescribed = prescribed || (IsFixed(store.NodalRestraints[e]) && (q[e] != 0 || std::signbit(q[e])));
    }
    try {
      if (prescribed) {
        SolvePrescribed(store, q, x);
      } else {
        for (int64_t e = 1; e <= n; ++e) store.NodalLoads[e] = q[e];
        SolveDisplacements(store);
        for (int64_t e = 1; e <= n; ++e) x[e] = store.Displacements[e];
      }
    } catch (Exception& fault) {
      if (cases > 1) {
        fault.SetDetail("load case " + std::to_string(c) + (fault.Detail().empty() ? "" : ": " + fault.Detail()));
      }
      store.NodalLoads = nodalLoads;
      throw;
    }
    for (int64_t e = 1; e <= n; ++e) displacements(c, e) = x[e];
  }
  store.NodalLoads = nodalLoads;
}

}  // namespace lorvana
