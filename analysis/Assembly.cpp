#include <algorithm>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/BarLoads.h"
#include "analysis/BarMatrices.h"
#include "analysis/Renumbering.h"
#include "analysis/SolverChoice.h"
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

// Bars between two checks for a stop: the first touch of a large matrix's
// memory makes the assembly take seconds.
constexpr int32_t BarsBetweenChecks = 256;

// Hands every bar's stiffness, turned to global axes, entry by entry to
// add(r, c, value), r and c the file's equations; then the springs. Both
// matrices, the profile and the sparse one, are filled through here, bar
// after bar and entry after entry in the same order, so that they hold the
// same sums. With `tell`, the share of the bars done goes to the run's
// listener.
template <typename Add>
void AddStiffnesses(const ModelStore& store, bool tell, Add add) {
  FloatEnvironment environment;
  BarMatrix T, Tt, k, M, Ke;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    if (b % BarsBetweenChecks == 0) {
      if (tell) AdvancePhase(store, static_cast<double>(b) / store.BarCount);
      StopIfCancelled(store);
    }
    BuildRotation(store, b, T);
    for (int r = 1; r <= 6; ++r) {
      for (int c = 1; c <= 6; ++c) Tt[c][r] = T[r][c];
    }
    BuildBarStiffness(store, b, k);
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
      for (int c = 1; c <= 6; ++c) add(equation[r], equation[c], Ke[r][c]);
    }
    if (FloatFaultRaised()) {
      RaiseFloatFault("bar " + std::to_string(b) + " (nodes " + std::to_string(i) + " to " + std::to_string(j) +
                      "): its stiffness in global axes, or the sum it is added to, is beyond the range of doubles");
    }
  }

  // A spring stiffens only its own degree of freedom.
  if (!store.Extension.HasSprings) return;
  const Matrix& springs = store.Extension.Springs;
  const int64_t n = EquationCount(store);
  for (int64_t e = 1; e <= n; ++e) {
    if (springs[e] != 0) add(e, e, springs[e]);
  }
  if (FloatFaultRaised()) RaiseFloatFault("a spring's stiffness added to a node's is beyond the range of doubles");
}

// Into the profile, in the matrix's order of the nodes.
void AddProfileStiffnesses(ModelStore& store, bool tell) {
  ProfileMatrix& G = store.GlobalStiffness;
  AddStiffnesses(store, tell, [&](int64_t r, int64_t c, double value) {
    double& g = G.At(SolverEquation(store, r), SolverEquation(store, c));
    g = g + value;
  });
}

}  // namespace

void AssembleStiffness(ModelStore& store) {
  const int64_t n = EquationCount(store);
  ProfileMatrix& G = store.GlobalStiffness;
  // The old matrices' memory goes back before the new one is counted (the
  // sparse one's in ChooseSolverOrder).
  G.Shape(0, {});
  ChooseSolverOrder(store);
  StopIfCancelled(store);
  if (store.SparseStiffness.order > 0) {
    // The sparse matrix keeps the upper triangle alone.
    SparseMatrix& S = store.SparseStiffness;
    AddStiffnesses(store, true, [&](int64_t r, int64_t c, double value) {
      if (r > c) return;
      double& g = S.At(r - 1, c - 1);
      g = g + value;
    });
    return;
  }
  std::vector<int32_t> places;
  if (store.SolverPlaces.Size() > 0) {
    places.assign(static_cast<std::size_t>(store.NodeCount) + 1, 0);
    for (int32_t m = 1; m <= store.NodeCount; ++m) places[m] = store.SolverPlaces[m];
  }
  G.Shape(n, RowStarts(store, places));  // all zero
  AddProfileStiffnesses(store, true);
}

void RefillStiffness(ModelStore& store) {
  store.GlobalStiffness.Clear();
  AddProfileStiffnesses(store, false);
}

}  // namespace lorvana
