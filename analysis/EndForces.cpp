#include <string>

#include "analysis/Analysis.h"
#include "analysis/BarMatrices.h"
#include "model/FloatFaults.h"

namespace lorvana {

namespace {

// y = A·v. Each entry starts at 0 and takes the six products in turn,
// rounded to double after every addition.
void Multiply(const BarMatrix& A, const double (&v)[7], double (&y)[7]) {
  for (int r = 1; r <= 6; ++r) {
    double sum = 0;
    for (int m = 1; m <= 6; ++m) sum = sum + A[r][m] * v[m];
    y[r] = sum;
  }
}

}  // namespace

void ComputeEndForces(ModelStore& store) {
  FloatEnvironment environment;
  store.EndForces.Resize(store.BarCount, 6);
  BarMatrix k, T;
  double d[7], u[7], f[7];
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const int64_t i = store.BarStartNode[b];
    const int64_t j = store.BarEndNode[b];
    BuildLocalStiffness(store, b, k);
    const Table<double>& D = store.Displacements;
    d[1] = D[3 * i - 2];
    d[2] = D[3 * i - 1];
    d[3] = D[3 * i];
    d[4] = D[3 * j - 2];
    d[5] = D[3 * j - 1];
    d[6] = D[3 * j];
    BuildRotation(store, b, T);
    // Loads act only at the nodes, so the end forces are the local
    // stiffness times the local end displacements, with nothing added.
    Multiply(T, d, u);
    Multiply(k, u, f);
    for (int m = 1; m <= 6; ++m) store.EndForces(b, m) = f[m];
    if (FloatFaultRaised()) {
      RaiseFloatFault("the end forces of bar " + std::to_string(b) + " (nodes " + std::to_string(i) + " to " +
                      std::to_string(j) + ") are beyond the range of doubles");
    }
  }
}

}  // namespace lorvana
