/*
 * Solves the stiffness equations by Gaussian elimination without row exchanges on a dense, 1-based
 * copy of GlobalStiffness, then by back substitution. SolveDisplacementsDense builds the load
 * vector, calls SolveLoadVectorDense, and writes the reduced loads and displacements back to the
 * store.
 */
#include "analysis/reference/DenseSolver.h"

#include <string>
#include <vector>

#include "analysis/SolverFaults.h"
#include "model/FloatFaults.h"

namespace lorvana {

std::vector<double> SolveLoadVectorDense(const ModelStore& store, std::vector<double>& q) {
  const int64_t n = EquationCount(store);
  // With no equations the result is one element, x[0], which the 1-based callers never read.
  if (n <= 0) return std::vector<double>(1);
  FloatEnvironment environment;
  std::vector<double> matrix(static_cast<std::size_t>(n * n));
  // Row-major and 1-based: with n = 3, G(2, 3) is matrix[5].
  auto G = [&](int64_t r, int64_t c) -> double& { return matrix[(r - 1) * n + (c - 1)]; };
  for (int64_t r = 1; r <= n; ++r) {
    for (int64_t c = 1; c <= n; ++c) G(r, c) = store.GlobalStiffness(r, c);
  }
  const Matrix& code = store.NodalRestraints;

  for (int64_t r = 1; r <= n; ++r) {
    if (code[r] != 0.0) continue;
    for (int64_t c = 1; c <= n; ++c) G(r, c) = 0.0;
    G(r, r) = 1.0;
  }

  for (int64_t k = 1; k <= n - 1; ++k) {
    // Without row exchanges, a zero pivot ends the solve.
    if (G(k, k) == 0) RaiseDivisionFault(G(k + 1, k), ZeroPivotDetail(store, k));
    for (int64_t i = k + 1; i <= n; ++i) {
      const double f = G(i, k) / G(k, k);
      G(i, k) = 0;
      for (int64_t j = k + 1; j <= n; ++j) G(i, j) = G(i, j) - f * G(k, j);
      q[i] = q[i] - f * q[k];
      if (FloatFaultRaised()) RaiseFloatFault(EliminationDetail(k, i));
    }
  }

  std::vector<double> x(static_cast<std::size_t>(n) + 1);
  if (G(n, n) == 0) RaiseDivisionFault(q[n], ZeroPivotDetail(store, n));
  x[n] = q[n] / G(n, n);
  if (FloatFaultRaised()) RaiseFloatFault(DisplacementDetail(n));
  for (int64_t r = n - 1; r >= 1; --r) {
    double s = 0;
    // Each product is divided by the pivot before it is summed, and q[r] is divided on its own;
    // any other order rounds differently.
    for (int64_t j = r + 1; j <= n; ++j) s = s + (G(r, j) * x[j]) / G(r, r);
    x[r] = q[r] / G(r, r) - s;
    if (FloatFaultRaised()) RaiseFloatFault(DisplacementDetail(r));
  }

  return x;
}

void SolveDisplacementsDense(ModelStore& store) {
  const int64_t n = EquationCount(store);
  if (n <= 0) return;
  std::vector<double> q(static_cast<std::size_t>(n) + 1);
  // Rows whose restraint code is zero get zero load.
  for (int64_t r = 1; r <= n; ++r) q[r] = store.NodalRestraints[r] != 0.0 ? store.NodalLoads[r] : 0.0;
  const std::vector<double> x = SolveLoadVectorDense(store, q);
  store.Displacements.Resize(n);
  for (int64_t r = 1; r <= n; ++r) {
    store.NodalLoads[r] = q[r];
    store.Displacements[r] = x[r];
  }
}

}  // namespace lorvana
