// A floor slab of 30 m × 20 m meshed at 0.25 m (121 × 81 grid lines, 9801
// nodes) with two load cases and a combination: the whole run from the
// description to the report (read, mesh, analysis, results per unit width,
// report) against the analysis alone (assembly and the solution of the load
// cases on the grid already made). The whole run should take under 2 s on
// the machine the benchmarks run on, and stay within a small multiple of
// the analysis.
//
//   scripts/bench.sh --benchmark_filter=Slab
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "analysis/Analysis.h"
#include "app/RunAnalysis.h"
#include "slab/Mesh.h"
#include "slab/ReadSlab.h"

namespace lorvana {
namespace {

const char* const Description =
    "*LORVANA SLAB 1\n"
    "UNITS kN m\n"
    "MATERIAL E 2.5E7 NU 0.2 WEIGHT 25\n"
    "THICKNESS 0.15\n"
    "SPACING 0.25\n"
    "OUTLINE 0 0 30 0 30 20 0 20\n"
    "CASE 1 \"Permanente\"\n"
    "SELFWEIGHT\n"
    "AREA -1.5\n"
    "CASE 2 \"Acidental\"\n"
    "AREA -3\n"
    "COMBO 1 \"ELU\" 1.4*1 + 1.4*2\n";

// The description in a scratch folder, removed at the end.
struct Scratch {
  Scratch() {
    char pattern[] = "/tmp/lorvana-bench-XXXXXX";
    folder = mkdtemp(pattern);
    slab = folder + "/slab.txt";
    report = folder + "/report.txt";
    FILE* f = std::fopen(slab.c_str(), "wb");
    std::fputs(Description, f);
    std::fclose(f);
  }
  ~Scratch() {
    std::remove(slab.c_str());
    std::remove(report.c_str());
    rmdir(folder.c_str());
  }
  std::string folder, slab, report;
};

void SlabWholeRun(benchmark::State& state) {
  Scratch scratch;
  for (auto _ : state) {
    auto store = std::make_unique<ModelStore>();
    RunAnalysis(*store, scratch.slab, scratch.report);
    state.counters["nodes"] = store->NodeCount;
  }
}

void SlabAnalysisAlone(benchmark::State& state) {
  Scratch scratch;
  for (auto _ : state) {
    state.PauseTiming();
    auto store = std::make_unique<ModelStore>();
    MeshSlab(*store, ReadSlab(scratch.slab));
    store->AppliedLoads = store->NodalLoads;
    state.ResumeTiming();
    AssembleStiffness(*store);
    AnalyseLoadCases(*store);
    state.counters["nodes"] = store->NodeCount;
  }
}

// Both in the same iteration, one after the other, and their ratio.
void SlabRatio(benchmark::State& state) {
  Scratch scratch;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto whole = std::make_unique<ModelStore>();
    const Clock::time_point t0 = Clock::now();
    RunAnalysis(*whole, scratch.slab, scratch.report);
    const Clock::time_point t1 = Clock::now();
    auto alone = std::make_unique<ModelStore>();
    MeshSlab(*alone, ReadSlab(scratch.slab));
    alone->AppliedLoads = alone->NodalLoads;
    const Clock::time_point t2 = Clock::now();
    AssembleStiffness(*alone);
    AnalyseLoadCases(*alone);
    const Clock::time_point t3 = Clock::now();
    const double wholeMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const double aloneMs = std::chrono::duration<double, std::milli>(t3 - t2).count();
    state.counters["whole_ms"] = wholeMs;
    state.counters["analysis_ms"] = aloneMs;
    state.counters["ratio"] = wholeMs / aloneMs;
  }
}

BENCHMARK(SlabWholeRun)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(SlabAnalysisAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(SlabRatio)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace lorvana
