#include <string>

#include "analysis/Analysis.h"
#include "analysis/BarMatrices.h"
#include "model/FloatFaults.h"

namespace lorvana {

namespace {

// P = A·B. Each entry starts at 0 and takes the six products in turn,
// rounded to double after every addition.
void Multiply(const BarMatrix& A, const BarMatrix& B, BarMatrix& P) {
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c) {
      double sum = 0;
      for (int m = 1; m <= 6; ++m) sum = sum + A[r][m] * B[m][c];
      P[r][c] = sum;
    }
  }
}

}  // namespace

void AssembleStiffness(ModelStore& store) {
  FloatEnvironment environment;
  const int64_t n = EquationCount(store);
  Matrix& G = store.GlobalStiffness;
  G.Resize(n, n);  // all zero

  BarMatrix T, Tt, k, M, Ke;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    BuildRotation(store, b, T);
    for (int r = 1; r <= 6; ++r) {
      for (int c = 1; c <= 6; ++c) Tt[c][r] = T[r][c];
    }
    BuildLocalStiffness(store, b, k);
    // The bar's stiffness in global axes, Tt·k·T, formed as two explicit
    // products without using its symmetry.
    Multiply(Tt, k, M);
    Multiply(M, T, Ke);

    // Rows and columns 1–3 go to the start node's equations, 4–6 to the end
    // node's.
    const int64_t i = store.BarStartNode[b];
    const int64_t j = store.BarEndNode[b];
    int64_t equation[7];
    for (int r = 1; r <= 6; ++r) equation[r] = r <= 3 ? 3 * i - 3 + r : 3 * j - 6 + r;
    for (int r = 1; r <= 6; ++r) {
      double* row = G.Row(equation[r]);
      for (int c = 1; c <= 6; ++c) row[equation[c]] = row[equation[c]] + Ke[r][c];
    }
    if (FloatFaultRaised()) {
      RaiseFloatFault("bar " + std::to_string(b) + " (nodes " + std::to_string(i) + " to " + std::to_string(j) +
                      "): its stiffness in global axes, or the sum it is added to, is beyond the range of doubles");
    }
  }
}

}  // namespace lorvana
