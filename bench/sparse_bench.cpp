// The sparse solver on grids too large for a profile, or nearly:
//
// - ShuffledCommandLine: a shuffled grid of 300 × 300 nodes (270,000
//   equations), the whole lorvana-cli run with auto, and with the sparse
//   solver asked for: wall time and the process's largest resident memory.
// - RowsAgainstCholmod: a grid of 1000 × 1000 nodes numbered row by row
//   (3 million equations: a profile of some 70 GB, so auto takes the sparse
//   solver), and one of 300 × 300 (270,000 equations, whose 4 GB profile
//   fits, but auto takes the sparse solver as the faster by far), the whole
//   run as lorvana-cli makes it, from the model file to the report, against
//   CHOLMOD's own analysis, factorisation and solution of the same matrix
//   and loads in the same process. `ratio` is the first time over the
//   second; `max_RSS_MB` the process's peak, so each size is run alone:
//
//   scripts/bench.sh --benchmark_filter='RowsAgainstCholmod/300'
//   scripts/bench.sh --benchmark_filter='ShuffledCommandLine|RowsAgainstCholmod/1000'
//
// The model files are written once under the system's temporary folder.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/CholmodLibrary.h"
#include "app/RunAnalysis.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

constexpr double MB = 1024.0 * 1024.0;

std::string GridFile(int nodes, uint32_t seed) {
  const std::string name = (std::filesystem::temp_directory_path() /
                            ("lorvana-bench-" + std::to_string(nodes) + "-" + std::to_string(seed) + ".txt")).string();
  if (!std::filesystem::exists(name)) {
    std::ofstream(name, std::ios::binary) << test::ModelText(test::FloorGrid(nodes - 1, nodes - 1, seed));
  }
  return name;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// range(0) nodes to a side, shuffled; range(1) 0 for auto, 1 for
// --solver sparse.
void ShuffledCommandLine(benchmark::State& state) {
  const std::string model = GridFile(static_cast<int>(state.range(0)), 1);
  const std::string report = model + ".report";
  std::vector<std::string> words = {"lorvana-cli", model, report};
  if (state.range(1) == 1) words.insert(words.begin() + 1, {"--solver", "sparse"});
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  double largestMB = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, LORVANA_CLI, nullptr, nullptr, arguments.data(), environ) != 0) {
      state.SkipWithError("cannot start lorvana-cli");
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    state.SetIterationTime(Since(start));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("lorvana-cli failed");
    largestMB = std::max(largestMB, usage.ru_maxrss * 1024.0 / MB);
  }
  state.counters["max_RSS_MB"] = largestMB;
  std::filesystem::remove(report);
}

// CHOLMOD alone on the matrix and loads the run solved: its default
// ordering, a supernodal factorisation, the solution. Seconds.
double CholmodAlone(SparseMatrix& S, std::vector<double>& loads) {
  const CholmodCalls& cholmod = Cholmod();
  cholmod_common common;
  cholmod.start(&common);
  common.supernodal = CHOLMOD_SUPERNODAL;
  cholmod_sparse A = CholmodView(S);
  cholmod_dense B{};
  B.nrow = B.d = B.nzmax = loads.size();
  B.ncol = 1;
  B.x = loads.data();
  B.xtype = CHOLMOD_REAL;
  B.dtype = CHOLMOD_DOUBLE;
  const auto start = std::chrono::steady_clock::now();
  cholmod_factor* L = cholmod.analyze(&A, &common);
  cholmod.factorize(&A, L, &common);
  cholmod_dense* X = cholmod.solve(CHOLMOD_A, L, &B, &common);
  const double seconds = Since(start);
  benchmark::DoNotOptimize(static_cast<double*>(X->x)[0]);
  cholmod.free_dense(&X, &common);
  cholmod.free_factor(&L, &common);
  cholmod.finish(&common);
  return seconds;
}

void RowsAgainstCholmod(benchmark::State& state) {
  const std::string model = GridFile(static_cast<int>(state.range(0)), 0);
  const std::string report = model + ".report";
  double runSeconds = 0, cholmodSeconds = 0;
  for (auto _ : state) {
    ModelStore store;
    const auto start = std::chrono::steady_clock::now();
    RunAnalysis(store, model, report);
    const double seconds = Since(start);
    runSeconds += seconds;
    state.SetIterationTime(seconds);
    if (SolverName(store) != "sparse") {
      state.SkipWithError("auto did not take the sparse solver");
      break;
    }
    // The matrix as the run solved it, its supports imposed, and the loads.
    std::vector<double> loads(static_cast<std::size_t>(EquationCount(store)));
    for (std::size_t e = 0; e < loads.size(); ++e) {
      loads[e] = IsFixed(store.NodalRestraints[e + 1]) ? 0.0 : store.AppliedLoads[e + 1];
    }
    store.CaseResults.Resize(0);
    cholmodSeconds += CholmodAlone(store.SparseStiffness, loads);
  }
  const double iterations = static_cast<double>(state.iterations());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["run_s"] = runSeconds / iterations;
  state.counters["cholmod_s"] = cholmodSeconds / iterations;
  state.counters["ratio"] = runSeconds / cholmodSeconds;
  state.counters["max_RSS_MB"] = usage.ru_maxrss * 1024.0 / MB;
  std::filesystem::remove(report);
}

BENCHMARK(ShuffledCommandLine)->Args({300, 0})->Args({300, 1})->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Repetitions(3);
BENCHMARK(RowsAgainstCholmod)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
// Once: a run of 1000 × 1000 takes minutes and some 4.5 GB.
BENCHMARK(RowsAgainstCholmod)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

}  // namespace
}  // namespace lorvana
