#include "slab/SlabResults.h"

namespace lorvana {

namespace {

void Extremes(const Table<double>& v, SlabExtreme& max, SlabExtreme& min) {
  max = min = {};
  for (int32_t n = 1; n <= v.Size(); ++n) {
    if (max.node == 0 || v[n] > max.value) max = {v[n], n};
    if (min.node == 0 || v[n] < min.value) min = {v[n], n};
  }
}

}  // namespace

void SlabResultsOf(const ModelStore& store, const LoadCaseResults& from, SlabResults& to) {
  const SlabGrid& grid = store.Slab.Grid;
  const SlabDescription& d = store.Slab.Description;
  const int32_t nodes = store.NodeCount;
  to.Number = from.Number;
  to.Name = from.Name;
  to.W.Resize(nodes);
  to.Mx.Resize(nodes);
  to.My.Resize(nodes);
  to.Mxy.Resize(nodes);
  for (int32_t n = 1; n <= nodes; ++n) to.W[n] = from.Displacements[3 * int64_t{n}];

  // Per node and direction: the sums of the moments and torsions per
  // width, and how many bars gave them.
  std::vector<double> bending[2], torsion[2];
  std::vector<int> count[2];
  for (int dir = 0; dir < 2; ++dir) {
    bending[dir].assign(static_cast<std::size_t>(nodes) + 1, 0);
    torsion[dir].assign(static_cast<std::size_t>(nodes) + 1, 0);
    count[dir].assign(static_cast<std::size_t>(nodes) + 1, 0);
  }
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const SlabBar& bar = grid.Bars[b];
    const int dir = bar.direction == Direction::X ? 0 : 1;
    // Along the bar, M(0) = M1 and M(L) = −M2; T(0) = T1 and T(L) = −T2.
    const std::size_t i = static_cast<std::size_t>(store.BarStartNode[b]);
    const std::size_t j = static_cast<std::size_t>(store.BarEndNode[b]);
    bending[dir][i] += from.EndForces(b, 2) / bar.width;
    bending[dir][j] += -from.EndForces(b, 5) / bar.width;
    torsion[dir][i] += from.EndForces(b, 1) / bar.width;
    torsion[dir][j] += -from.EndForces(b, 4) / bar.width;
    ++count[dir][i];
    ++count[dir][j];
  }
  for (int32_t n = 1; n <= nodes; ++n) {
    const std::size_t u = static_cast<std::size_t>(n);
    to.Mx[n] = count[0][u] > 0 ? bending[0][u] / count[0][u] : 0;
    to.My[n] = count[1][u] > 0 ? bending[1][u] / count[1][u] : 0;
    const int bars = count[0][u] + count[1][u];
    to.Mxy[n] = bars > 0 ? (torsion[1][u] - torsion[0][u]) / bars : 0;
  }
  Extremes(to.W, to.MaxW, to.MinW);
  Extremes(to.Mx, to.MaxMx, to.MinMx);
  Extremes(to.My, to.MaxMy, to.MinMy);

  to.WallForce.assign(d.Walls.size(), 0);
  to.ColumnForce.assign(d.Columns.size(), 0);
  to.EdgeForce.assign(d.Outline.size(), 0);
  for (const SupportShare& share : grid.Shares) {
    const double R = share.fraction * from.Reactions(share.node, 3);
    const std::size_t k = static_cast<std::size_t>(share.index - 1);
    switch (share.kind) {
      case SupportKind::Column: to.ColumnForce[k] += R; break;
      case SupportKind::Wall: to.WallForce[k] += R; break;
      case SupportKind::Edge: to.EdgeForce[k] += R; break;
    }
  }
}

void ComputeSlabResults(ModelStore& store) {
  SlabModel& slab = store.Slab;
  slab.CaseResults.Resize(store.CaseResults.Size());
  for (int64_t c = 1; c <= store.CaseResults.Size(); ++c) SlabResultsOf(store, store.CaseResults[c], slab.CaseResults[c]);
  slab.CombinationResults.Resize(store.CombinationResults.Size());
  for (int64_t c = 1; c <= store.CombinationResults.Size(); ++c) {
    SlabResultsOf(store, store.CombinationResults[c], slab.CombinationResults[c]);
  }
}

}  // namespace lorvana
