// The traffic search against solving each position as a static case: TB-450
// in 3 lanes of a deck 15 by 60 (16 girders of 61 nodes, 1 apart each way,
// 1875 bars), every 0.1 along the lanes, over the influence lines of every
// bar's midspan moment (1875 surfaces).
//   - TrafficSearch: SearchTraffic alone, the surfaces already solved, with
//     TB-450's surround (the lane's integral, 2 × 2 points per 0.1 × 0.1);
//   - TrafficSearchWheels: the same with UDL 0, the wheels alone;
//   - TrafficPositionsAsCases: a sample of the positions, each a load case of
//     its wheels as POINT loads with its results along the bars (where the
//     midspan moments are), on one factorisation; its time times
//     positions / sampled is what every position would cost.
//
//   scripts/bench.sh --benchmark_filter=Traffic
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "analysis/AlongBars.h"
#include "analysis/Analysis.h"
#include "analysis/DeckLoads.h"
#include "app/RunAnalysis.h"
#include "tests/models/Models.h"
#include "traffic/TrafficSearch.h"

namespace lorvana {
namespace {

constexpr int Girders = 16, NodesAlong = 61;
constexpr double Step = 0.1, LaneLength = 60;
constexpr double LaneY[3] = {2.5, 7.5, 12.5};
constexpr int Sampled = 48;

// Girders 1 apart across, nodes 1 apart along X.
test::Model Deck() { return test::BridgeDeck(Girders, NodesAlong, 1.0, 1.0); }

ModelStore Extended() {
  ModelStore store = test::Loaded(Deck());
  ModelExtension& x = store.Extension;
  x.Present = true;
  x.Springs.Resize(store.NodeCount, 3);
  x.Stations = 1;  // the surfaces' ordinates along the bars are not what is measured
  LoadCase first;
  first.Number = 1;
  first.NodalLoads.Resize(store.NodeCount, 3);
  first.Settlements.Resize(store.NodeCount, 3);
  x.Cases.Append(std::move(first));
  return store;
}

// The surfaces of every bar's midspan moment and the TB-450 case, solved.
ModelStore Searched(bool surround) {
  ModelStore store = Extended();
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    InfluenceRequest r;
    r.Number = static_cast<int32_t>(store.Extension.Influences.Size()) + 1;
    r.Kind = InfluenceKind::AlongBar;
    r.Quantity = AlongQuantity::Moment;
    r.Target = b;
    r.At = store.BarRecord[b].Length / 2;
    store.Extension.Influences.Append(r);
  }
  TrafficCase c;
  c.Number = 1;
  c.VehicleName = "TB-450";
  c.Step = Step;
  c.HasUdl = !surround;
  for (double y : LaneY) {
    TrafficLane lane;
    lane.Number = static_cast<int32_t>(store.Traffic.Lanes.Size()) + 1;
    lane.A = {0, y};
    lane.B = {LaneLength, y};
    lane.Width = 3;
    store.Traffic.Lanes.Append(lane);
    c.Lanes.push_back(lane.Number);
  }
  store.Traffic.Cases.Append(c);
  AnalyseModel(store);
  return store;
}

void TrafficSearch(benchmark::State& state) {
  ModelStore store = Searched(true);
  for (auto _ : state) SearchTraffic(store);
  state.counters["surfaces"] = static_cast<double>(store.Influence.Size());
}

void TrafficSearchWheels(benchmark::State& state) {
  ModelStore store = Searched(false);
  for (auto _ : state) SearchTraffic(store);
  state.counters["surfaces"] = static_cast<double>(store.Influence.Size());
}

// `Sampled` positions of TB-450's six wheels spread along the lanes, each
// a case.
void TrafficPositionsAsCases(benchmark::State& state) {
  const double positions = 3.0 * 2.0 * (LaneLength / Step + 1);
  for (auto _ : state) {
    state.PauseTiming();
    ModelStore store = Extended();
    for (int k = 0; k < Sampled; ++k) {
      LoadCase c;
      c.Number = static_cast<int32_t>(store.Extension.Cases.Size()) + 1;
      c.NodalLoads.Resize(store.NodeCount, 3);
      c.Settlements.Resize(store.NodeCount, 3);
      const double s = 1.5 + (LaneLength - 3.0) * k / (Sampled - 1);
      for (double dx : {-1.5, 0.0, 1.5}) {
        for (double dy : {-1.0, 1.0}) {
          DeckLoad wheel;
          wheel.Kind = DeckLoadKind::Point;
          wheel.Value = -75;
          wheel.A = {s + dx, LaneY[k % 3] + dy};
          c.DeckLoads.push_back(wheel);
        }
      }
      store.Extension.Cases.Append(std::move(c));
    }
    state.ResumeTiming();
    PlaceDeckLoads(store);
    AssembleStiffness(store);
    AnalyseLoadCases(store);
    ComputeResultsAlongBars(store);
    benchmark::DoNotOptimize(store.CaseResults.Size());
  }
  state.counters["sampled"] = Sampled;
  state.counters["positions"] = positions;
}

BENCHMARK(TrafficSearch)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(TrafficSearchWheels)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(TrafficPositionsAsCases)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace lorvana
