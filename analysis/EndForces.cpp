#include <algorithm>
#include <string>

#include "analysis/Analysis.h"
#include "analysis/BarLoads.h"
#include "analysis/BarMatrices.h"
#include "analysis/CaseResults.h"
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

LoadsOnBars LoadsByBar(const ModelStore& store, const LoadCase& loadCase) {
  LoadsOnBars loads(static_cast<std::size_t>(std::max(store.BarCount, 0)) + 1);
  for (const BarLoad& load : loadCase.BarLoads) loads[static_cast<std::size_t>(load.Bar)].push_back(&load);
  return loads;
}

void ComputeEndForcesFrom(const ModelStore& store, const Table<double>& D, const LoadsOnBars* loads,
                          Matrix& endForces) {
  FloatEnvironment environment;
  endForces.Resize(store.BarCount, 6);
  BarMatrix k, T;
  double d[7], u[7], f[7], fixedEnd[7];
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const int64_t i = store.BarStartNode[b];
    const int64_t j = store.BarEndNode[b];
    BuildBarStiffness(store, b, k);
    d[1] = D[3 * i - 2];
    d[2] = D[3 * i - 1];
    d[3] = D[3 * i];
    d[4] = D[3 * j - 2];
    d[5] = D[3 * j - 1];
    d[6] = D[3 * j];
    BuildRotation(store, b, T);
    Multiply(T, d, u);
    Multiply(k, u, f);
    // A bar without loads of its own has nothing added, not even a zero,
    // which would turn a −0 end force into +0.
    const bool loaded = loads && !(*loads)[static_cast<std::size_t>(b)].empty();
    if (loaded) {
      BuildFixedEndForces(store, b, (*loads)[static_cast<std::size_t>(b)], fixedEnd);
      for (int m = 1; m <= 6; ++m) f[m] = f[m] + fixedEnd[m];
    }
    for (int m = 1; m <= 6; ++m) endForces(b, m) = f[m];
    if (FloatFaultRaised()) {
      RaiseFloatFault("the end forces of bar " + std::to_string(b) + " (nodes " + std::to_string(i) + " to " +
                      std::to_string(j) + ") are beyond the range of doubles");
    }
  }
}

void ComputeEndForces(ModelStore& store) { ComputeEndForcesFrom(store, store.Displacements, nullptr, store.EndForces); }

}  // namespace lorvana
