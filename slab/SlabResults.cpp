#include "slab/SlabResults.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// A node on a beam's line with no slab strip of its own along the beam
// takes the slab's moment per width there from the strips on either side
// of the beam: the mean of the nodes beside it across the beam that have
// one (none on either side: 0).
void BesideBeams(const ModelStore& store, const std::vector<bool> (&beamLine)[2], const std::vector<int> (&count)[2],
                 SlabResults& to) {
  const SlabGrid& grid = store.Slab.Grid;
  const int64_t nx = static_cast<int64_t>(grid.X.size()), ny = static_cast<int64_t>(grid.Y.size());
  std::vector<int32_t> at(static_cast<std::size_t>(nx * ny), 0);
  for (int32_t n = 1; n <= store.NodeCount; ++n) at[static_cast<std::size_t>(grid.Row[n] * nx + grid.Line[n])] = n;
  auto node = [&](int64_t i, int64_t j) {
    return i < 0 || j < 0 || i >= nx || j >= ny ? 0 : at[static_cast<std::size_t>(j * nx + i)];
  };
  for (int dir = 0; dir < 2; ++dir) {
    Table<double>& m = dir == 0 ? to.Mx : to.My;
    const Table<double> own = m;
    for (int32_t n = 1; n <= store.NodeCount; ++n) {
      const std::size_t u = static_cast<std::size_t>(n);
      if (!beamLine[dir][u] || count[dir][u] > 0) continue;
      double sum = 0;
      int beside = 0;
      for (int side : {-1, 1}) {
        const int32_t k = dir == 0 ? node(grid.Line[n], grid.Row[n] + side) : node(grid.Line[n] + side, grid.Row[n]);
        if (k == 0 || count[dir][static_cast<std::size_t>(k)] == 0) continue;
        sum += own[k];
        ++beside;
      }
      m[n] = beside > 0 ? sum / beside : 0;
    }
  }
}

// Whether two stations at one place along a beam give the same values, up
// to the rounding of the solution: then one of them says it all. Where a
// concentrated force or moment acts (a crossing strip's end, a load at the
// node) the values jump, and both sides are kept, as along bars.
bool SameStation(const SlabBeamStation& a, const SlabBeamStation& b, const SlabBeamStation& scale) {
  auto same = [](double u, double v, double of) { return std::abs(u - v) <= 1e-9 * of; };
  return std::abs(a.s - b.s) < StationResolution && same(a.Moment, b.Moment, scale.Moment) &&
         same(a.BarMoment, b.BarMoment, scale.BarMoment) && same(a.Shear, b.Shear, scale.Shear) &&
         same(a.Torsion, b.Torsion, scale.Torsion);
}

// Where node n stands along a beam, from its end of least X (or Y).
double AlongBeam(const ModelStore& store, const SlabBeam& beam, int32_t n) {
  return beam.a.y == beam.b.y ? store.NodeX[n] - std::min(beam.a.x, beam.b.x)
                              : store.NodeY[n] - std::min(beam.a.y, beam.b.y);
}

// Each beam along its bars, in order from its end of least X (or Y): every
// bar runs towards +X or +Y, so taken by where they start the stations
// follow one another. Where two bars meet, the end of one and the start of
// the next are one station unless the values jump there.
void Beams(const ModelStore& store, const LoadCaseResults& from, SlabResults& to) {
  const SlabGrid& grid = store.Slab.Grid;
  const SlabDescription& d = store.Slab.Description;
  to.Beams.assign(d.Beams.size(), {});
  if (from.AlongBars.Size() < store.BarCount) return;
  std::vector<std::vector<std::pair<double, int32_t>>> bars(d.Beams.size());  // (start's s, bar) per beam
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const SlabBar& bar = grid.Bars[b];
    if (bar.beam == 0) continue;
    const SlabBeam& beam = d.Beams[static_cast<std::size_t>(bar.beam - 1)];
    bars[static_cast<std::size_t>(bar.beam - 1)].push_back({AlongBeam(store, beam, store.BarStartNode[b]), b});
  }
  for (std::size_t k = 0; k < bars.size(); ++k) {
    std::sort(bars[k].begin(), bars[k].end());
    std::vector<SlabBeamStation> all;
    SlabBeamStation scale;  // the largest magnitude of each value along the beam
    for (const auto& [u, b] : bars[k]) {
      const SlabBar& bar = grid.Bars[b];
      const bool alongX = bar.direction == Direction::X;
      const int32_t i = store.BarStartNode[b], j = store.BarEndNode[b];
      const double L = store.BarRecord[b].Length;
      // The end's s as the next bar's start has it, so that the two meet.
      const double end = AlongBeam(store, d.Beams[k], j);
      const Table<double>& m = alongX ? to.Mx : to.My;
      for (const BarStation& at : from.AlongBars[b].Stations) {
        // The slab's moment per width beside the beam, from node to node.
        const double strips = bar.overlap * (m[i] + (m[j] - m[i]) * at.X / L);
        all.push_back({at.X == L ? end : u + at.X, at.Moment + strips, at.Moment, at.Shear, at.Torsion});
        const SlabBeamStation& v = all.back();
        scale = {0, std::max(scale.Moment, std::abs(v.Moment)), std::max(scale.BarMoment, std::abs(v.BarMoment)),
                 std::max(scale.Shear, std::abs(v.Shear)), std::max(scale.Torsion, std::abs(v.Torsion))};
      }
    }
    SlabBeamResults& r = to.Beams[k];
    for (const SlabBeamStation& at : all) {
      if (r.Stations.empty() || !SameStation(r.Stations.back(), at, scale)) r.Stations.push_back(at);
    }
    bool first = true;
    for (const SlabBeamStation& at : r.Stations) {
      if (first || at.Moment > r.MaxMoment.Value) r.MaxMoment = {at.Moment, at.s};
      if (first || at.Moment < r.MinMoment.Value) r.MinMoment = {at.Moment, at.s};
      if (first || std::abs(at.Shear) > std::abs(r.Shear.Value)) r.Shear = {at.Shear, at.s};
      if (first || std::abs(at.Torsion) > std::abs(r.Torsion.Value)) r.Torsion = {at.Torsion, at.s};
      first = false;
    }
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
  // A beam's bar carries the beam's moment, not the slab's per width: it
  // is left out, and reported as a beam.
  std::vector<bool> beamLine[2];
  for (int dir = 0; dir < 2; ++dir) beamLine[dir].assign(static_cast<std::size_t>(nodes) + 1, false);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const SlabBar& bar = grid.Bars[b];
    const int dir = bar.direction == Direction::X ? 0 : 1;
    if (bar.beam > 0) {
      beamLine[dir][static_cast<std::size_t>(store.BarStartNode[b])] = true;
      beamLine[dir][static_cast<std::size_t>(store.BarEndNode[b])] = true;
      continue;
    }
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
  // Where the slab ends along a direction (one bar of it at the node) and
  // the edge there is not clamped (a free or simple edge, an opening's
  // edge), the plate's moment across the edge is zero: the bar's end moment
  // there only balances the torsion of the bars along the edge. Its
  // curvature then gives no coupling either: the grid is the plate without
  // Poisson's effect, whose edge has no curvature across it.
  std::vector<bool> across[2];
  const double nu = d.Nu;
  for (int dir = 0; dir < 2; ++dir) across[dir].assign(static_cast<std::size_t>(nodes) + 1, false);
  for (int32_t n = 1; n <= nodes; ++n) {
    const std::size_t u = static_cast<std::size_t>(n);
    for (int dir = 0; dir < 2; ++dir) across[dir][u] = count[dir][u] == 1 && !ClampedAcross(store, n, dir);
    to.Mx[n] = count[0][u] > 0 && !across[0][u] ? bending[0][u] / count[0][u] : 0;
    to.My[n] = count[1][u] > 0 && !across[1][u] ? bending[1][u] / count[1][u] : 0;
    const int bars = count[0][u] + count[1][u];
    to.Mxy[n] = bars > 0 ? (1 - nu) * (torsion[1][u] - torsion[0][u]) / bars : 0;
  }
  // Along a beam the slab bends as the strips beside it do: their D·κ
  // stands for the slab's there, in the coupling and in the beam's T, which
  // takes the moments of the strips it overlaps as the grid carries them.
  BesideBeams(store, beamLine, count, to);
  Beams(store, from, to);
  // The grid's curvatures are the plate's, and a strip's M/b is D·κ, so
  // the plate's law gives its moments: mx = D(κx + ν·κy), my = D(κy + ν·κx);
  // mxy = D(1 − ν)·κxy above, where the bars' torsion per width is D·κxy.
  // ν = 0 leaves the grid's own values. A node on a beam's line then takes
  // the moment along the beam from the nodes beside it as they have it.
  if (nu != 0) {
    for (int32_t n = 1; n <= nodes; ++n) {
      const std::size_t u = static_cast<std::size_t>(n);
      const double mx = to.Mx[n], my = to.My[n];
      to.Mx[n] = across[0][u] ? 0 : mx + nu * my;
      to.My[n] = across[1][u] ? 0 : my + nu * mx;
    }
    BesideBeams(store, beamLine, count, to);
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
