#include "slab/SlabResults.h"

#include <algorithm>

namespace lorvana {

namespace {

void Extremes(const Table<double>& v, SlabExtreme& max, SlabExtreme& min) {
  max = min = {};
  for (int32_t n = 1; n <= v.Size(); ++n) {
    if (max.node == 0 || v[n] > max.value) max = {v[n], n};
    if (min.node == 0 || v[n] < min.value) min = {v[n], n};
  }
}

// Whether something clamps node n against the bending of the bars along
// `dir` (0: X, 1: Y): a FIXED edge or wall across them, a beam there whose
// torsion takes their moment, a FIXED column, or a column's spring on that
// rotation.
bool ClampedAcross(const ModelStore& store, int32_t n, int dir) {
  const SlabDescription& d = store.Slab.Description;
  const double x = store.NodeX[n], y = store.NodeY[n];
  // Across the bars along X lies a line along Y, at a constant x.
  auto on = [&](SlabPoint a, SlabPoint b) {
    return dir == 0 ? a.x == b.x && x == a.x && std::min(a.y, b.y) <= y && y <= std::max(a.y, b.y)
                    : a.y == b.y && y == a.y && std::min(a.x, b.x) <= x && x <= std::max(a.x, b.x);
  };
  const std::size_t vertices = d.Outline.size();
  for (std::size_t k = 0; k < vertices; ++k) {
    if (d.Edges[k] == EdgeSupport::Fixed && on(d.Outline[k], d.Outline[(k + 1) % vertices])) return true;
  }
  for (const SlabWall& wall : d.Walls) {
    if (wall.fixed && on(wall.a, wall.b)) return true;
  }
  for (const SlabBeam& beam : d.Beams) {
    if (on(beam.a, beam.b)) return true;
  }
  const int32_t column = store.Slab.Grid.Nodes[n].column;
  if (column > 0) {
    const SlabColumn& c = d.Columns[static_cast<std::size_t>(column - 1)];
    // The bars along X turn about Y (RY), those along Y about X (RX).
    if (c.support == ColumnSupport::Fixed || (c.support == ColumnSupport::Spring && c.spring[dir == 0 ? 2 : 1] != 0)) {
      return true;
    }
  }
  return false;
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
  // width, of the plate's D·κ (the curvature along the bars times D), and
  // how many bars gave them.
  const double D = d.E * d.Thickness * d.Thickness * d.Thickness / 12 / (1 - d.Nu * d.Nu);
  std::vector<double> bending[2], curvature[2], torsion[2];
  std::vector<int> count[2];
  for (int dir = 0; dir < 2; ++dir) {
    bending[dir].assign(static_cast<std::size_t>(nodes) + 1, 0);
    curvature[dir].assign(static_cast<std::size_t>(nodes) + 1, 0);
    torsion[dir].assign(static_cast<std::size_t>(nodes) + 1, 0);
    count[dir].assign(static_cast<std::size_t>(nodes) + 1, 0);
  }
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const SlabBar& bar = grid.Bars[b];
    const int dir = bar.direction == Direction::X ? 0 : 1;
    // Along the bar, M(0) = M1 and M(L) = −M2; T(0) = T1 and T(L) = −T2.
    const std::size_t i = static_cast<std::size_t>(store.BarStartNode[b]);
    const std::size_t j = static_cast<std::size_t>(store.BarEndNode[b]);
    const double Mi = from.EndForces(b, 2), Mj = -from.EndForces(b, 5);
    bending[dir][i] += Mi / bar.width;
    bending[dir][j] += Mj / bar.width;
    // A strip's E·I is D·b, so its M/b is D·κ; a beam's bar bends by its
    // own E·I, and the slab beside it with the same curvature.
    const SectionRecord& section = store.SectionProperty[store.BarRecord[b].PropertyIndex];
    const double perCurvature = bar.beam == 0 ? bar.width : section.p1 * section.p2 / D;
    curvature[dir][i] += Mi / perCurvature;
    curvature[dir][j] += Mj / perCurvature;
    torsion[dir][i] += from.EndForces(b, 1) / bar.width;
    torsion[dir][j] += -from.EndForces(b, 4) / bar.width;
    ++count[dir][i];
    ++count[dir][j];
  }
  // Where the slab ends along a direction (one bar of it at the node) and
  // the edge there is not clamped (a free or simple edge, an opening's
  // edge), the plate's moment across the edge is zero: the bar's end moment
  // there only balances the torsion of the bars along the edge. Its
  // curvature then gives no coupling either: the grid is the plate without
  // Poisson's effect, whose edge has no curvature across it.
  auto freeEdge = [&](int32_t n, int dir) {
    return count[dir][static_cast<std::size_t>(n)] == 1 && !ClampedAcross(store, n, dir);
  };
  const double nu = d.Nu;
  for (int32_t n = 1; n <= nodes; ++n) {
    const std::size_t u = static_cast<std::size_t>(n);
    double m[2] = {0, 0}, k[2] = {0, 0};
    bool across[2] = {false, false};  // the moment of that direction is across a free or simple edge
    for (int dir = 0; dir < 2; ++dir) {
      across[dir] = freeEdge(n, dir);
      if (count[dir][u] == 0 || across[dir]) continue;
      m[dir] = bending[dir][u] / count[dir][u];
      k[dir] = curvature[dir][u] / count[dir][u];
    }
    // The grid's curvatures are the plate's, so its moments follow from
    // the plate's law: mx = D(κx + ν·κy), my = D(κy + ν·κx), where the
    // grid's bars give D·κ; and mxy = D(1 − ν)·κxy, where their torsion
    // per width gives D·κxy. ν = 0 leaves the grid's own values.
    to.Mx[n] = across[0] ? 0 : nu == 0 ? m[0] : m[0] + nu * k[1];
    to.My[n] = across[1] ? 0 : nu == 0 ? m[1] : m[1] + nu * k[0];
    const int bars = count[0][u] + count[1][u];
    to.Mxy[n] = bars > 0 ? (1 - nu) * (torsion[1][u] - torsion[0][u]) / bars : 0;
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
