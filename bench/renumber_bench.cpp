// The renumbered solver against the file's numbering, each pair timed in
// turn in every iteration of the same run: assembly (with the choice of the
// order) and solution, from the model as read.
//
//   scripts/bench.sh
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "analysis/Analysis.h"
#include "analysis/Renumbering.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

constexpr double MB = 1024.0 * 1024.0;

double Seconds(const test::Model& model, SolverChoice choice, double& bytes) {
  ModelStore store = test::Loaded(model);
  store.Solver = choice;
  const auto start = std::chrono::steady_clock::now();
  AssembleStiffness(store);
  SolveDisplacements(store);
  benchmark::DoNotOptimize(store.Displacements[1]);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  bytes = StiffnessBytes(store, store.SolverNodes.Size() > 0 ? ReverseCuthillMcKee(store) : std::vector<int32_t>{});
  return elapsed.count();
}

// A square grid of range(0) nodes to a side, shuffled: `ratio` is the time
// in the file's numbering over the renumbered time.
void ShuffledGrid(benchmark::State& state) {
  const int panels = static_cast<int>(state.range(0)) - 1;
  const test::Model shuffled = test::FloorGrid(panels, panels, 1);
  double fileSeconds = 0, renumberedSeconds = 0, fileBytes = 0, renumberedBytes = 0;
  for (auto _ : state) {
    fileSeconds += Seconds(shuffled, SolverChoice::Exact, fileBytes);
    const double seconds = Seconds(shuffled, SolverChoice::Renumbered, renumberedBytes);
    renumberedSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["file_ms"] = 1000 * fileSeconds / iterations;
  state.counters["renumbered_ms"] = 1000 * renumberedSeconds / iterations;
  state.counters["ratio"] = fileSeconds / renumberedSeconds;
  state.counters["file_MB"] = fileBytes / MB;
  state.counters["renumbered_MB"] = renumberedBytes / MB;
}

// A shuffled grid too large for the file's numbering (about 7 GB at 100 ×
// 100), renumbered, against the same grid numbered row by row in the file:
// `ratio` is the renumbered time over the row-by-row time.
void ShuffledAgainstRows(benchmark::State& state) {
  const int panels = static_cast<int>(state.range(0)) - 1;
  const test::Model shuffled = test::FloorGrid(panels, panels, 1);
  const test::Model rows = test::FloorGrid(panels, panels);
  double rowSeconds = 0, renumberedSeconds = 0, rowBytes = 0, renumberedBytes = 0;
  for (auto _ : state) {
    rowSeconds += Seconds(rows, SolverChoice::Exact, rowBytes);
    const double seconds = Seconds(shuffled, SolverChoice::Auto, renumberedBytes);
    renumberedSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["rows_ms"] = 1000 * rowSeconds / iterations;
  state.counters["renumbered_ms"] = 1000 * renumberedSeconds / iterations;
  state.counters["ratio"] = renumberedSeconds / rowSeconds;
  state.counters["rows_MB"] = rowBytes / MB;
  state.counters["renumbered_MB"] = renumberedBytes / MB;
}

BENCHMARK(ShuffledGrid)->Arg(45)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ShuffledAgainstRows)->Arg(45)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lorvana
