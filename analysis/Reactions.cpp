// Support reactions and the equilibrium of the whole grid.
//
// An end force is what the node does to the bar. Turned back into global
// axes and added up over the bars that meet at a node, it is what the node
// gives the bars, which the load and the support together give the node:
// reaction = Σ Tᵀ·f − load. On a free degree of freedom that difference is
// only rounding, and no reaction is stored there.
#include <cmath>
#include <string>

#include "analysis/Analysis.h"
#include "analysis/BarLoads.h"
#include "analysis/BarMatrices.h"
#include "analysis/CaseResults.h"
#include "model/FloatFaults.h"

namespace lorvana {

namespace {

// A force P along Z at (x, y) has the moments y·P about X and −x·P about Y
// (r × F with r = (x, y, 0) and F = (0, 0, P)). Adds the nodal actions `a`
// (moment about X, moment about Y, force along Z) of node n to `sum`.
void AddResultant(const ModelStore& store, int32_t n, const double (&a)[4], double (&sum)[4]) {
  const double x = store.NodeX[n], y = store.NodeY[n];
  sum[1] = sum[1] + a[1] + y * a[3];
  sum[2] = sum[2] + a[2] - x * a[3];
  sum[3] = sum[3] + a[3];
}

}  // namespace

void GatherEndForces(const ModelStore& store, const Matrix& endForces, Matrix& atNode, Matrix* sizes) {
  FloatEnvironment environment;
  // Bars in order, the start node's three entries before the end node's.
  atNode.Resize(store.NodeCount, 3);
  if (sizes) sizes->Resize(store.NodeCount, 3);
  BarMatrix T;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    BuildRotation(store, b, T);
    const int32_t node[3] = {0, store.BarStartNode[b], store.BarEndNode[b]};
    for (int end = 1; end <= 2; ++end) {
      const int first = 3 * (end - 1);
      for (int k = 1; k <= 3; ++k) {
        // Row first+k of Tᵀ·f: column first+k of T times the end's three forces.
        double sum = 0;
        for (int m = 1; m <= 3; ++m) sum = sum + T[first + m][first + k] * endForces(b, first + m);
        atNode(node[end], k) = atNode(node[end], k) + sum;
        if (sizes) (*sizes)(node[end], k) = (*sizes)(node[end], k) + std::fabs(sum);
      }
    }
    if (FloatFaultRaised()) {
      RaiseFloatFault("the end forces of bar " + std::to_string(b) + " added up at its nodes are beyond the "
                      "range of doubles");
    }
  }
}

void ComputeReactionsFrom(const ModelStore& store, const Table<double>& D, const Matrix& endForces,
                          const Matrix& nodalLoads, const LoadCase* loadCase, Matrix& reactions,
                          EquilibriumCheck& check) {
  FloatEnvironment environment;
  Matrix atNode;
  GatherEndForces(store, endForces, atNode, nullptr);

  // A spring holds a free degree of freedom: its reaction is its own force,
  // −k·d, which the bars and the load balance up to rounding.
  const bool springs = store.Extension.HasSprings;
  reactions.Resize(store.NodeCount, 3);
  check = EquilibriumCheck{};
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    double load[4], reaction[4] = {};
    for (int k = 1; k <= 3; ++k) {
      load[k] = nodalLoads(n, k);
      if (IsFixed(store.NodalRestraints(n, k))) {
        reaction[k] = atNode(n, k) - load[k];
      } else if (springs && store.Extension.Springs(n, k) != 0) {
        reaction[k] = -(store.Extension.Springs(n, k) * D[3 * (int64_t{n} - 1) + k]);
      }
      reactions(n, k) = reaction[k];
    }
    AddResultant(store, n, load, check.Applied);
    AddResultant(store, n, reaction, check.Reactions);
    if (FloatFaultRaised()) {
      RaiseFloatFault("the reactions at node " + std::to_string(n) + ", or their moments about the origin, are "
                      "beyond the range of doubles");
    }
  }
  if (loadCase) {
    for (const BarLoad& load : loadCase->BarLoads) AddLoadResultant(store, load, check.Applied);
    if (FloatFaultRaised()) RaiseFloatFault("the resultant of the loads along the bars is beyond the range of doubles");
  }
  for (int k = 1; k <= 3; ++k) check.Residual[k] = check.Applied[k] + check.Reactions[k];
}

void ComputeReactions(ModelStore& store) {
  if (store.Extension.Present && store.CaseResults.Size() >= 1) {
    // The load cases have their reactions already; case 1's are the run's.
    store.Reactions = store.CaseResults[1].Reactions;
    store.Equilibrium = store.CaseResults[1].Equilibrium;
    return;
  }
  ComputeReactionsFrom(store, store.Displacements, store.EndForces, store.AppliedLoads, nullptr, store.Reactions,
                       store.Equilibrium);
}

}  // namespace lorvana
