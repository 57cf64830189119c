// The solver and the whole run on floor grids from 20 × 20 to 300 × 300
// panels, with two yardsticks measured in the same run: the plain solver
// the program's solver is checked against, and OpenBLAS's LU factorisation
// of the dense system.
//
//   scripts/bench.sh
//
// Each solve starts from the matrix as assembly leaves it; the assembly is
// done outside the timed part.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/BlockUpdate.h"
#include "analysis/reference/DenseSolver.h"
#include "report/Report.h"
#include "tests/models/Models.h"

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, std::size_t transLength);
}

namespace lorvana {
namespace {

constexpr double MB = 1024.0 * 1024.0;

// A square grid of the benchmark's first argument nodes to a side (45 × 45
// nodes: 6075 equations), numbered row by row or, with a second argument,
// shuffled with it as the seed.
test::Model Grid(const benchmark::State& state) {
  const int panels = static_cast<int>(state.range(0)) - 1;
  const uint32_t seed = state.range(1) > 0 ? static_cast<uint32_t>(state.range(1)) : 0;
  return test::FloorGrid(panels, panels, seed);
}

void Solve(benchmark::State& state, void (*solve)(ModelStore&)) {
  ModelStore store = test::Loaded(Grid(state));
  store.Solver = SolverChoice::Exact;  // the file's numbering, shuffled or not
  const Matrix loads = store.NodalLoads;
  for (auto _ : state) {
    state.PauseTiming();
    store.NodalLoads = loads;
    AssembleStiffness(store);
    state.ResumeTiming();
    solve(store);
    benchmark::DoNotOptimize(store.Displacements[1]);
  }
  state.counters["equations"] = static_cast<double>(EquationCount(store));
  state.counters["matrix_MB"] = [&] {
    std::vector<int64_t> first(store.GlobalStiffness.Order() + 1);
    for (int64_t r = 1; r <= store.GlobalStiffness.Order(); ++r) {
      first[r] = store.GlobalStiffness.FirstColumn(r - 1) + 1;
    }
    return ProfileMatrix::BytesFor(store.GlobalStiffness.Order(), first) / MB;
  }();
}

// The same system, supports imposed as the solver imposes them, as one
// dense matrix factorised by OpenBLAS with partial pivoting and its fused
// multiply-adds: the fastest general dense solve at hand.
void OpenBlasDense(benchmark::State& state) {
  ModelStore store = test::Loaded(Grid(state));
  AssembleStiffness(store);
  const int n = static_cast<int>(EquationCount(store));
  std::vector<double> assembled(static_cast<std::size_t>(n) * n), loads(n);
  for (int c = 1; c <= n; ++c) {
    for (int r = 1; r <= n; ++r) {
      const bool fixed = store.NodalRestraints[r] == 0.0;
      assembled[(c - 1) * static_cast<std::size_t>(n) + (r - 1)] =
          fixed ? (r == c ? 1.0 : 0.0) : store.GlobalStiffness(r, c);
    }
  }
  for (int r = 1; r <= n; ++r) loads[r - 1] = store.NodalRestraints[r] == 0.0 ? 0.0 : store.NodalLoads[r];
  std::vector<double> a(assembled.size()), b(n);
  std::vector<int> pivots(n);
  for (auto _ : state) {
    state.PauseTiming();
    a = assembled;
    b = loads;
    state.ResumeTiming();
    int info = 0, one = 1;
    dgetrf_(&n, &n, a.data(), &n, pivots.data(), &info);
    if (info != 0) state.SkipWithError("dgetrf failed");
    dgetrs_("N", &n, &one, a.data(), &n, pivots.data(), b.data(), &n, &info, 1);
    benchmark::DoNotOptimize(b[0]);
  }
  state.counters["equations"] = n;
  state.counters["matrix_MB"] = static_cast<double>(a.size()) * sizeof(double) / MB;
}

// Writes the grid's model file once, under the system's temporary folder.
std::string ModelFile(const benchmark::State& state) {
  const std::string name = (std::filesystem::temp_directory_path() /
                            ("lorvana-bench-" + std::to_string(state.range(0)) + "-" +
                             std::to_string(state.range(1)) + ".txt")).string();
  if (!std::filesystem::exists(name)) {
    std::ofstream(name, std::ios::binary) << test::ModelText(Grid(state));
  }
  return name;
}

// The whole run as a user starts it, from reading the model file to the
// last line of the report, in a process of its own: wall time and the
// process's largest resident memory.
void CommandLine(benchmark::State& state) {
  const std::string model = ModelFile(state);
  const std::string report = model + ".report";
  double largestMB = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // posix_spawn starts the program without copying this process's memory
    // map first, as fork would: the large benchmarks before this one leave
    // it big.
    pid_t child = 0;
    char* const arguments[] = {const_cast<char*>("lorvana-cli"), const_cast<char*>(model.c_str()),
                               const_cast<char*>(report.c_str()), nullptr};
    if (posix_spawn(&child, LORVANA_CLI, nullptr, nullptr, arguments, environ) != 0) {
      state.SkipWithError("cannot start lorvana-cli");
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("lorvana-cli failed");
    largestMB = std::max(largestMB, usage.ru_maxrss * 1024.0 / MB);
  }
  state.counters["max_RSS_MB"] = largestMB;
  std::filesystem::remove(report);
}

// Both sections of the report of a solved grid.
void Report(benchmark::State& state) {
  ModelStore store = test::Loaded(Grid(state));
  AssembleStiffness(store);
  SolveDisplacements(store);
  ComputeEndForces(store);
  store.GlobalStiffness = ProfileMatrix();
  const std::string report = ModelFile(state) + ".report";
  for (auto _ : state) {
    OutputFile file(report);
    WriteDisplacementReport(store, file);
    WriteEndForceReport(store, file);
    file.Finish();
  }
  state.counters["report_MB"] = static_cast<double>(std::filesystem::file_size(report)) / MB;
  std::filesystem::remove(report);
}

// The inner step alone, C = C − A·U on full blocks, on each thread: the
// rate at which the solver can go when the blocks are all it does.
void BlockProduct(benchmark::State& state) {
  constexpr int64_t B = ProfileMatrix::Block;
  std::mt19937 random(1);
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<double> C(B * B), A(B * B), U(B * B);
  for (std::vector<double>* block : {&C, &A, &U}) {
    for (double& x : *block) x = value(random);
  }
  const std::vector<int64_t> first(B, 0);
  const SubtractBlockProduct subtract = ChosenBlockProductKernel().run;
  for (auto _ : state) {
    subtract(C.data(), A.data(), U.data(), B, first.data(), first.data());
    benchmark::ClobberMemory();
  }
  state.counters["GFLOPs"] = benchmark::Counter(2.0 * B * B * B * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
  state.SetLabel(ChosenBlockProductKernel().name);
}

// One factorisation for many load cases: the solve stage of a floor of
// 100 × 99 panels (30,300 equations, 303 to the half-band), or of
// range(2) × range(2) − 1 when given, with one load case and with `cases`
// = range(0), timed in turn in each iteration, each from the matrix as
// assembly leaves it. range(1) is the solver: 0 the exact one; 1 the
// renumbered one, with the nodes shuffled in the file, whose loads and
// displacements change order on the way; 2 the sparse one (its ordering is
// part of the assembly, its factorisation of the solve). The counter
// `ratio` is the time of all the cases over the time of one; `cpu_ratio`
// the same for the processor time of all the threads, which a machine
// shared with other work leaves fairer.
void LoadCases(benchmark::State& state) {
  const int64_t cases = state.range(0);
  const int64_t solver = state.range(1);
  const int panels = state.range(2) > 0 ? static_cast<int>(state.range(2)) : 100;
  ModelStore store = test::Loaded(test::FloorGrid(panels, panels - 1, solver == 1 ? 1 : 0));
  store.Solver = solver == 1 ? SolverChoice::Renumbered : solver == 2 ? SolverChoice::Sparse : SolverChoice::Exact;
  const int64_t n = EquationCount(store);
  std::mt19937 random(3);
  std::uniform_real_distribution<double> load(-20, 20);
  Matrix one, all;
  one.Resize(1, n);
  all.Resize(cases, n);
  for (int64_t c = 1; c <= cases; ++c) {
    for (int64_t e = 1; e <= n; ++e) all(c, e) = IsFixed(store.NodalRestraints[e]) ? 0.0 : load(random);
  }
  for (int64_t e = 1; e <= n; ++e) one[e] = all[e];
  double oneSeconds = 0, allSeconds = 0, oneCpu = 0, allCpu = 0;
  auto processorTime = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  };
  auto timed = [&](const Matrix& loads, double& cpu) {
    AssembleStiffness(store);
    Matrix work = loads, displacements;
    const double cpuStart = processorTime();
    const auto start = std::chrono::steady_clock::now();
    SolveLoadCases(store, work, displacements);
    benchmark::DoNotOptimize(displacements[1]);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    cpu += processorTime() - cpuStart;
    return elapsed.count();
  };
  for (auto _ : state) {
    oneSeconds += timed(one, oneCpu);
    const double seconds = timed(all, allCpu);
    allSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["equations"] = static_cast<double>(n);
  state.counters["one_case_ms"] = 1000 * oneSeconds / iterations;
  state.counters["all_cases_ms"] = 1000 * allSeconds / iterations;
  state.counters["ratio"] = allSeconds / oneSeconds;
  state.counters["cpu_ratio"] = allCpu / oneCpu;
}

// The loads' step alone, C = C − A·U for the loads of range(0) cases (a
// multiple of 8) on a full block of multipliers, on one thread.
void LoadsProduct(benchmark::State& state) {
  constexpr int64_t B = ProfileMatrix::Block;
  const int64_t width = state.range(0);
  std::mt19937 random(1);
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<double> C(B * width), A(B * B), U(B * width);
  for (std::vector<double>* block : {&C, &A, &U}) {
    for (double& x : *block) x = value(random);
  }
  const SubtractLoadsProduct subtract = ChosenBlockProductKernel().loads;
  for (auto _ : state) {
    subtract(C.data(), A.data(), U.data(), B, width, width);
    benchmark::ClobberMemory();
  }
  state.counters["GFLOPs"] = benchmark::Counter(2.0 * B * B * static_cast<double>(width * state.iterations()),
                                                benchmark::Counter::kIsRate);
  state.SetLabel(ChosenBlockProductKernel().name);
}

// The plain solver takes every step of the dense elimination; the ratio of
// the two at 20 × 20 is what the profile and the blocks save together.
BENCHMARK(BlockProduct)->Threads(1)->Threads(2)->UseRealTime();
BENCHMARK(LoadsProduct)->Arg(8)->Arg(24)->Arg(32);
BENCHMARK_CAPTURE(Solve, Plain, SolveDisplacementsDense)->Args({20, 0})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Solve, Blocked, SolveDisplacements)->Args({20, 0})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Solve, Blocked, SolveDisplacements)->Args({45, 0})->Unit(benchmark::kMillisecond);
// Nodes numbered at random: an envelope nearly as wide as the matrix, the
// dense worst case, against OpenBLAS on the same 6075 equations.
BENCHMARK_CAPTURE(Solve, Blocked, SolveDisplacements)->Args({45, 1})->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(OpenBlasDense)->Args({45, 1})->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK_CAPTURE(Solve, Blocked, SolveDisplacements)->Args({100, 0})->Args({150, 0})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Solve, Blocked, SolveDisplacements)->Args({300, 0})->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(LoadCases)->Args({50, 0, 0})->Args({50, 1, 0})->Args({10, 0, 0})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LoadCases)->Args({50, 2, 0})->Args({50, 2, 300})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CommandLine)->Args({45, 0})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CommandLine)->Args({300, 0})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Report)->Args({300, 0})->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace
}  // namespace lorvana
