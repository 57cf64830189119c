// Assembly and solution of a rectangular grillage of nx × nx panels.
//
// AssembleAndSolve is the program's own path: the matrix cleared and
// assembled, supports imposed, elimination with a test of the fault flags
// after every row, back substitution. PlainElimination is the baseline to
// read it against: the same elimination and back substitution on the same
// assembled matrix, written as the textbook triple loop through the
// matrix's (r, c) accessor, with no fault tests. The ratio of the two at one
// size is the cost (or gain) of the fault handling and the row-pointer loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "analysis/Analysis.h"

namespace lorvana {
namespace {

// Beams every 3 along X and every 2.5 along Y; the edge nodes are held
// against translation, every inner node carries a force down.
ModelStore Grillage(int panels) {
  ModelStore store;
  const int32_t side = panels + 1;
  store.PropertyCount = 2;
  store.SectionProperty.Resize(2);
  store.SectionProperty[1] = {2.5e7, 0.0125, 1.04e7, 0.0080};
  store.SectionProperty[2] = {2.5e7, 0.0026, 1.04e7, 0.0018};
  store.NodeCount = side * side;
  store.NodeX.Resize(store.NodeCount);
  store.NodeY.Resize(store.NodeCount);
  store.NodalLoads.Resize(store.NodeCount, 3);
  store.NodalRestraints.Resize(store.NodeCount, 3);
  for (int32_t row = 0; row < side; ++row) {
    for (int32_t col = 0; col < side; ++col) {
      const int32_t n = row * side + col + 1;
      const bool edge = row == 0 || col == 0 || row == panels || col == panels;
      store.NodeX[n] = 3.0 * col;
      store.NodeY[n] = 2.5 * row;
      for (int k = 1; k <= 3; ++k) {
        store.NodalLoads(n, k) = 0;
        store.NodalRestraints(n, k) = 1;
      }
      if (edge) store.NodalRestraints(n, 3) = 0;
      else store.NodalLoads(n, 3) = -10;
    }
  }
  store.BarCount = 2 * panels * side;
  store.BarStartNode.Resize(store.BarCount);
  store.BarEndNode.Resize(store.BarCount);
  store.BarRecord.Resize(store.BarCount);
  int32_t b = 0;
  for (int32_t row = 0; row < side; ++row) {
    for (int32_t col = 0; col < side; ++col) {
      const int32_t n = row * side + col + 1;
      if (col < panels) {
        ++b;
        store.BarStartNode[b] = n;
        store.BarEndNode[b] = n + 1;
        store.BarRecord[b] = BarData{2, 1, 0, 3.0};
      }
      if (row < panels) {
        ++b;
        store.BarStartNode[b] = n;
        store.BarEndNode[b] = n + side;
        store.BarRecord[b] = BarData{1, 0, 1, 2.5};
      }
    }
  }
  return store;
}

void AssembleAndSolve(benchmark::State& state) {
  ModelStore store = Grillage(static_cast<int>(state.range(0)));
  const Matrix loads = store.NodalLoads;
  for (auto _ : state) {
    store.NodalLoads = loads;
    AssembleStiffness(store);
    SolveDisplacements(store);
    benchmark::DoNotOptimize(store.Displacements[1]);
  }
  state.counters["equations"] = static_cast<double>(EquationCount(store));
}

void PlainElimination(benchmark::State& state) {
  ModelStore store = Grillage(static_cast<int>(state.range(0)));
  const int64_t n = EquationCount(store);
  AssembleStiffness(store);
  for (int64_t r = 1; r <= n; ++r) {
    if (store.NodalRestraints[r] != 0.0) continue;
    for (int64_t c = 1; c <= n; ++c) store.GlobalStiffness(r, c) = 0;
    store.GlobalStiffness(r, r) = 1;
    store.NodalLoads[r] = 0;
  }
  const Matrix assembled = store.GlobalStiffness;
  const Matrix loads = store.NodalLoads;
  std::vector<double> x(static_cast<std::size_t>(n) + 1);
  for (auto _ : state) {
    Matrix G = assembled;
    Matrix q = loads;
    for (int64_t k = 1; k <= n - 1; ++k) {
      for (int64_t i = k + 1; i <= n; ++i) {
        const double f = G(i, k) / G(k, k);
        G(i, k) = 0;
        for (int64_t j = k + 1; j <= n; ++j) G(i, j) = G(i, j) - f * G(k, j);
        q[i] = q[i] - f * q[k];
      }
    }
    x[n] = q[n] / G(n, n);
    for (int64_t r = n - 1; r >= 1; --r) {
      double s = 0;
      for (int64_t j = r + 1; j <= n; ++j) s = s + (G(r, j) * x[j]) / G(r, r);
      x[r] = q[r] / G(r, r) - s;
    }
    benchmark::DoNotOptimize(x[1]);
  }
  state.counters["equations"] = static_cast<double>(n);
}

BENCHMARK(AssembleAndSolve)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainElimination)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lorvana
