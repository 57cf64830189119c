// The load cases of the model file's extension: their load vectors, one
// solution for all of them, their end forces and reactions, and the
// combinations.
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/BarLoads.h"
#include "analysis/BarMatrices.h"
#include "analysis/CaseResults.h"
#include "analysis/Influence.h"
#include "analysis/SolverFaults.h"
#include "model/FloatFaults.h"

namespace lorvana {

namespace {

// into = factor·from the first time, into + factor·from afterwards.
void Superpose(double* into, const double* from, int64_t count, double factor, bool first) {
  for (int64_t e = 0; e < count; ++e) into[e] = first ? factor * from[e] : into[e] + factor * from[e];
}

void Superpose(Matrix& into, const Matrix& from, double factor, bool first) {
  if (into.Rows() * into.Cols() > 0) Superpose(into.Row(1) + 1, from.Row(1) + 1, into.Rows() * into.Cols(), factor, first);
}

void Superpose(Table<double>& into, const Table<double>& from, double factor, bool first) {
  if (into.Size() > 0) Superpose(&into[1], &from[1], into.Size(), factor, first);
}

void Combine(ModelStore& store) {
  const ModelExtension& x = store.Extension;
  const int64_t n = EquationCount(store);
  store.CombinationResults.Resize(x.CombinationCount());
  FloatEnvironment environment;
  for (int32_t c = 1; c <= x.CombinationCount(); ++c) {
    const Combination& combination = x.Combinations[c];
    LoadCaseResults& r = store.CombinationResults[c];
    r.Number = combination.Number;
    r.Name = combination.Name;
    r.AppliedLoads.Resize(store.NodeCount, 3);
    r.Displacements.Resize(n);
    r.EndForces.Resize(store.BarCount, 6);
    r.Reactions.Resize(store.NodeCount, 3);
    bool first = true;
    // In the order listed: the same sums, to the bit, on every machine.
    for (const CombinationTerm& term : combination.Terms) {
      const LoadCaseResults& from = store.CaseResults[term.Case];
      const double f = term.Factor;
      Superpose(r.AppliedLoads, from.AppliedLoads, f, first);
      Superpose(r.Displacements, from.Displacements, f, first);
      Superpose(r.EndForces, from.EndForces, f, first);
      Superpose(r.Reactions, from.Reactions, f, first);
      Superpose(&r.Equilibrium.Applied[1], &from.Equilibrium.Applied[1], 3, f, first);
      Superpose(&r.Equilibrium.Reactions[1], &from.Equilibrium.Reactions[1], 3, f, first);
      first = false;
    }
    for (int k = 1; k <= 3; ++k) {
      r.Equilibrium.Residual[k] = r.Equilibrium.Applied[k] + r.Equilibrium.Reactions[k];
    }
    if (FloatFaultRaised()) {
      RaiseFloatFault("the results of combination " + std::to_string(c) + " are beyond the range of doubles");
    }
  }
}

}  // namespace

void AnalyseLoadCases(ModelStore& store) {
  const ModelExtension& x = store.Extension;
  CheckReleasedNodes(store);
  const int64_t n = EquationCount(store);
  const int32_t cases = x.CaseCount();

  // Each case's load vector: its nodal loads, then bar by bar the loads
  // its loads along bars put on the nodes, −Tᵀ·f_F; on a fixed degree of
  // freedom, its settlement (0 without one). The influence surfaces' adjoint
  // loads follow in their own rows, so that the one factorisation serves
  // them too; no row depends on another, and the cases keep their bits.
  std::vector<LoadsOnBars> loads(static_cast<std::size_t>(cases) + 1);
  const int64_t surfaces = x.Influences.Size();
  Matrix q;
  q.Resize(cases + surfaces, n);
  {
    FloatEnvironment environment;
    BarMatrix T;
    BarVector f;
    for (int32_t c = 1; c <= cases; ++c) {
      StopIfCancelled(store);
      const LoadCase& loadCase = x.Cases[c];
      for (int64_t e = 1; e <= n; ++e) q(c, e) = loadCase.NodalLoads[e];
      LoadsOnBars& onBars = loads[static_cast<std::size_t>(c)] = LoadsByBar(store, loadCase);
      for (int32_t b = 1; b <= store.BarCount; ++b) {
        if (onBars[static_cast<std::size_t>(b)].empty()) continue;
        BuildFixedEndForces(store, b, onBars[static_cast<std::size_t>(b)], f);
        BuildRotation(store, b, T);
        const int64_t node[2] = {store.BarStartNode[b], store.BarEndNode[b]};
        for (int end = 0; end < 2; ++end) {
          for (int k = 1; k <= 3; ++k) {
            double sum = 0;
            for (int m = 1; m <= 3; ++m) sum = sum + T[3 * end + m][3 * end + k] * f[3 * end + m];
            const int64_t e = 3 * (node[end] - 1) + k;
            q(c, e) = q(c, e) - sum;
          }
        }
        if (FloatFaultRaised()) {
          RaiseFloatFault("the loads along bar " + std::to_string(b) + " in load case " + std::to_string(c) +
                          ", or the nodal loads they add to, are beyond the range of doubles");
        }
      }
      for (int64_t e = 1; e <= n; ++e) {
        if (IsFixed(store.NodalRestraints[e])) q(c, e) = loadCase.Settlements[e];
      }
    }
  }

  if (surfaces > 0) AdjointLoads(store, q, cases + 1);

  Matrix displacements;
  SolveLoadCases(store, q, displacements);

  store.CaseResults.Resize(cases);
  for (int32_t c = 1; c <= cases; ++c) {
    StopIfCancelled(store);
    const LoadCase& loadCase = x.Cases[c];
    LoadCaseResults& r = store.CaseResults[c];
    r.Number = loadCase.Number;
    r.Name = loadCase.Name;
    r.AppliedLoads = loadCase.NodalLoads;
    r.Displacements.Resize(n);
    for (int64_t e = 1; e <= n; ++e) r.Displacements[e] = displacements(c, e);
    ComputeEndForcesFrom(store, r.Displacements, &loads[static_cast<std::size_t>(c)], r.EndForces);
    RefuseMechanismFrom(store, r.Displacements, r.EndForces, r.AppliedLoads, CaseLabel(c, cases));
    ComputeReactionsFrom(store, r.Displacements, r.EndForces, r.AppliedLoads, &loadCase, r.Reactions,
                         r.Equilibrium);
  }
  Combine(store);
  ComputeInfluenceSurfaces(store, displacements, cases + 1);

  const LoadCaseResults& first = store.CaseResults[1];
  store.Displacements = first.Displacements;
  store.EndForces = first.EndForces;
  store.AppliedLoads = first.AppliedLoads;
  store.Reactions = first.Reactions;
  store.Equilibrium = first.Equilibrium;
}

}  // namespace lorvana
