// The deck of a floor grid: its cells drawn and a load placed in every
// cell (BuildDeckSurface, then LocateOnDeck at each cell's middle), on
// grids of 50 × 50 and 200 × 200 nodes. The squares of the index keep both
// near linear in the bars: sixteen times the bars should cost no more than
// some twenty times the time.
//
//   scripts/bench.sh --benchmark_filter=Deck
#include <benchmark/benchmark.h>

#include "model/Deck.h"
#include "model/ModelStore.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

void Deck(benchmark::State& state) {
  const int panels = static_cast<int>(state.range(0)) - 1;
  ModelStore store = test::Loaded(test::FloorGrid(panels, panels));
  double sum = 0;
  for (auto _ : state) {
    BuildDeckSurface(store);
    for (int32_t k = 1; k <= store.Deck.Cells.Size(); ++k) {
      const DeckCell& cell = store.Deck.Cells[k];
      PlanePoint middle;
      for (int32_t n : cell.Corners) middle.x += store.NodeX[n] / 4, middle.y += store.NodeY[n] / 4;
      sum += LocateOnDeck(store, middle).Weights[0];
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["bars"] = static_cast<double>(store.BarCount);
  state.counters["cells"] = static_cast<double>(store.Deck.Cells.Size());
}

BENCHMARK(Deck)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace lorvana
