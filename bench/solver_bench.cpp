// Assembly and solution of a square grillage of panels × panels, with the
// program's solver and with the reference solver it is checked against.
#include <benchmark/benchmark.h>

#include <vector>

#include "analysis/Analysis.h"
#include "analysis/reference/DenseSolver.h"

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

// Assembles and solves the grillage with `solve` on every iteration.
void AssembleAndSolve(benchmark::State& state, void (*solve)(ModelStore&)) {
  ModelStore store = Grillage(static_cast<int>(state.range(0)));
  const Matrix loads = store.NodalLoads;
  for (auto _ : state) {
    store.NodalLoads = loads;
    AssembleStiffness(store);
    solve(store);
    benchmark::DoNotOptimize(store.Displacements[1]);
  }
  state.counters["equations"] = static_cast<double>(EquationCount(store));
}

// The program's solver, which leaves out the steps that only subtract zeros,
// against the reference that takes every step. The ratio of the two at one
// size is what the band of the grillage saves; the largest size is run with
// the program's solver alone, the reference would take minutes there.
BENCHMARK_CAPTURE(AssembleAndSolve, Profile, SolveDisplacements)
    ->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AssembleAndSolve, Dense, SolveDisplacementsDense)
    ->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lorvana
