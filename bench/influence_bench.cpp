// Influence surfaces against load cases: on a bridge deck of 16 girders of
// 61 nodes (girders along X, diaphragms across, 1875 bars), the surfaces of
// every bar's two end moments (START and END BENDING, 3750 surfaces),
// against
//   - AsManyCases: as many load cases, each a unit force at a node, with
//     their end forces and reactions: what the surfaces should cost at most
//     1.5 times;
//   - AsManyCasesAlongBars: the same with their results along the bars,
//     which the run always works out for a case, as the surfaces work out
//     their ordinates along the bars (the surfaces' run adds them for its
//     one case);
//   - BruteForceOneRun: a case per node, a unit force there, from whose end
//     forces the end moments' ordinates at the nodes are read;
//   - BruteForceRunEach: the same, each node's case a run of its own
//     (assembly and factorisation every time).
//
//   scripts/bench.sh --benchmark_filter=Deck
//
// Each timed run is the assembly and AnalyseLoadCases, from the store as
// the reader leaves it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "analysis/AlongBars.h"
#include "analysis/Analysis.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

constexpr int Girders = 16, NodesAlong = 61;

// Girders 2 apart along Y, nodes 0.5 apart along X.
test::Model Deck() { return test::BridgeDeck(Girders, NodesAlong, 0.5, 2.0); }

// The deck with the extension: `cases` cases, case c a unit force down at
// node ((c − 1) mod nodes) + 1 (case 1 unloaded when there are surfaces),
// and with `surfaces` the end moments of every bar.
ModelStore DeckStore(int64_t cases, bool surfaces) {
  ModelStore store = test::Loaded(Deck());
  ModelExtension& x = store.Extension;
  x.Present = true;
  x.Springs.Resize(store.NodeCount, 3);
  for (int64_t c = 1; c <= cases; ++c) {
    LoadCase load;
    load.Number = static_cast<int32_t>(c);
    load.NodalLoads.Resize(store.NodeCount, 3);
    load.Settlements.Resize(store.NodeCount, 3);
    if (!surfaces) load.NodalLoads((c - 1) % store.NodeCount + 1, 3) = -1;
    x.Cases.Append(std::move(load));
  }
  if (surfaces) {
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      for (int component : {2, 5}) {
        InfluenceRequest r;
        r.Number = static_cast<int32_t>(x.Influences.Size()) + 1;
        r.Kind = InfluenceKind::BarEnd;
        r.Target = b;
        r.Component = component;
        x.Influences.Append(r);
      }
    }
  }
  return store;
}

void Analyse(benchmark::State& state, ModelStore& store, bool alongBars = false) {
  for (auto _ : state) {
    AssembleStiffness(store);
    AnalyseLoadCases(store);
    if (alongBars) ComputeResultsAlongBars(store);
    benchmark::DoNotOptimize(store.Displacements[1]);
  }
  state.counters["equations"] = static_cast<double>(EquationCount(store));
  state.counters["cases"] = static_cast<double>(store.Extension.CaseCount());
  state.counters["surfaces"] = static_cast<double>(store.Extension.Influences.Size());
}

void DeckInfluenceSurfaces(benchmark::State& state) {
  ModelStore store = DeckStore(1, true);
  Analyse(state, store);
}

void DeckAsManyCases(benchmark::State& state) {
  ModelStore store = DeckStore(2 * test::Loaded(Deck()).BarCount, false);
  Analyse(state, store);
}

void DeckAsManyCasesAlongBars(benchmark::State& state) {
  ModelStore store = DeckStore(2 * test::Loaded(Deck()).BarCount, false);
  Analyse(state, store, true);
}

void DeckSurfacesAlongBars(benchmark::State& state) {
  ModelStore store = DeckStore(1, true);
  Analyse(state, store, true);
}

void DeckBruteForceOneRun(benchmark::State& state) {
  ModelStore store = DeckStore(Girders * NodesAlong, false);
  Analyse(state, store);
}

void DeckBruteForceRunEach(benchmark::State& state) {
  ModelStore store = DeckStore(1, false);
  for (auto _ : state) {
    for (int32_t m = 1; m <= store.NodeCount; ++m) {
      Matrix& loads = store.Extension.Cases[1].NodalLoads;
      for (int64_t e = 1; e <= EquationCount(store); ++e) loads[e] = 0;
      loads(m, 3) = -1;
      AssembleStiffness(store);
      AnalyseLoadCases(store);
      benchmark::DoNotOptimize(store.EndForces(1, 2));
    }
  }
  state.counters["runs"] = static_cast<double>(store.NodeCount);
}

BENCHMARK(DeckInfluenceSurfaces)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(DeckAsManyCases)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(DeckSurfacesAlongBars)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(DeckAsManyCasesAlongBars)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(DeckBruteForceOneRun)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(DeckBruteForceRunEach)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace lorvana
