// Many load cases against one: SolveLoadCases on a floor grid of 100 × 100
// nodes, with 1 and with 50 cases. The matrix is factorised once for all
// the cases, so 50 cases should cost at most 1.3 times one.
//
//   scripts/bench.sh --benchmark_filter=LoadCases
//
// Each solve starts from the matrix as assembly leaves it; the assembly and
// the loads are made outside the timed part.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "analysis/Analysis.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

// The grid's nodes to a side, then the number of cases. Case c loads every
// node as block 6 does, times c, and adds a moment about X that changes
// from node to node, so that no two cases are alike.
void LoadCases(benchmark::State& state) {
  const int panels = static_cast<int>(state.range(0)) - 1;
  const int64_t cases = state.range(1);
  ModelStore store = test::Loaded(test::FloorGrid(panels, panels));
  const int64_t n = EquationCount(store);
  Matrix loads, displacements;
  for (auto _ : state) {
    state.PauseTiming();
    AssembleStiffness(store);
    loads.Resize(cases, n);
    for (int64_t c = 1; c <= cases; ++c) {
      for (int64_t e = 1; e <= n; ++e) {
        const bool fixed = IsFixed(store.NodalRestraints[e]);
        const double moment = e % 3 == 1 ? 0.01 * static_cast<double>(e % 7 + c) : 0.0;
        loads(c, e) = fixed ? 0.0 : static_cast<double>(c) * store.NodalLoads[e] + moment;
      }
    }
    state.ResumeTiming();
    SolveLoadCases(store, loads, displacements);
    benchmark::DoNotOptimize(displacements[1]);
  }
  state.counters["equations"] = static_cast<double>(n);
  state.counters["cases"] = static_cast<double>(cases);
}

BENCHMARK(LoadCases)->Args({100, 1})->Args({100, 50})->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace lorvana
