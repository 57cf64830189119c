#include "slab/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "model/Errors.h"
#include "model/ExtensionRules.h"
#include "model/Polygon.h"
#include "model/ReadModel.h"

namespace lorvana {

namespace {

// A gap that the spacing divides into n equal parts, up to rounding, gets n
// parts, not n + 1.
constexpr double SpacingTolerance = 1e-9;

// More grid lines than this along one direction, or nodes beyond what a
// node number holds, is a spacing far too small for the slab.
constexpr double MaxLines = 1e7;

// A real for a message, to `digits` significant digits.
std::string Rounded(double value, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

// The number of equal parts of the gap from u to v, none longer than the
// spacing; infinite when the gap or the quotient is beyond the doubles.
double Parts(double u, double v, double spacing) {
  return std::max(1.0, std::ceil((v - u) / spacing - SpacingTolerance));
}

// The grid lines along one direction: the given coordinates, and between
// each two of them equal divisions no longer than the spacing.
std::vector<double> GridLines(std::vector<double> at, double spacing, const std::string& fileName, const char* along) {
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  double count = 1;
  for (std::size_t k = 1; k < at.size(); ++k) count += Parts(at[k - 1], at[k], spacing);
  if (!(count <= MaxLines)) {
    throw EModelError(fileName + ": the spacing " + Rounded(spacing, 10) + " would make " +
                      (std::isfinite(count) ? Rounded(count, 4) : std::string("too many")) + " grid lines along " +
                      along + "; a larger SPACING makes fewer");
  }
  std::vector<double> lines;
  for (std::size_t k = 0; k < at.size(); ++k) {
    if (k > 0) {
      const double u = at[k - 1], v = at[k];
      const double parts = Parts(u, v, spacing);
      const int64_t n = static_cast<int64_t>(parts);
      for (int64_t m = 1; m < n; ++m) lines.push_back(u + (v - u) * static_cast<double>(m) / parts);
    }
    lines.push_back(at[k]);
  }
  // Far from the origin a division may round onto its neighbour; a line
  // counts once.
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

int32_t IndexOf(const std::vector<double>& lines, double value) {
  const auto it = std::lower_bound(lines.begin(), lines.end(), value);
  return it != lines.end() && *it == value ? static_cast<int32_t>(it - lines.begin()) : -1;
}

// The Saint-Venant torsion constant of a solid rectangle a × t
// (Roark's formula, within 4% of the exact series for every ratio).
double RectangleTorsion(double a, double t) {
  if (a < t) std::swap(a, t);
  const double r = t / a;
  return a * t * t * t * (1.0 / 3.0 - 0.21 * r * (1 - r * r * r * r / 12));
}

class Mesher {
 public:
  Mesher(ModelStore& store, const SlabDescription& d) : store_(store), d_(d), grid_(store.Slab.Grid) {}

  void Build() {
    Lines();
    Cells();
    Nodes();
    Reached();
    Bars();
    Properties();
    Supports();
    Loads();
  }

 private:
  // Cell (i, j) lies between grid lines i and i + 1 along X, j and j + 1
  // along Y.
  bool In(int64_t i, int64_t j) const {
    if (i < 0 || j < 0 || i >= nx_ - 1 || j >= ny_ - 1) return false;
    return cell_[static_cast<std::size_t>(j * (nx_ - 1) + i)];
  }
  int32_t& NodeAt(int64_t i, int64_t j) { return node_[static_cast<std::size_t>(j * nx_ + i)]; }
  int32_t NodeAt(int64_t i, int64_t j) const { return node_[static_cast<std::size_t>(j * nx_ + i)]; }
  int32_t NodeAt(SlabPoint p) const { return NodeAt(IndexOf(grid_.X, p.x), IndexOf(grid_.Y, p.y)); }

  // Whether a bar runs from crossing (i, j) to the next along `d`: a cell
  // on the slab lies on one side or the other.
  bool BarFrom(int64_t i, int64_t j, Direction d) const {
    return d == Direction::X ? In(i, j) || In(i, j - 1) : In(i, j) || In(i - 1, j);
  }

  [[noreturn]] void Refuse(int64_t line, const char* token, const std::string& why) const {
    throw EModelError(d_.FileName + ", line " + std::to_string(line) + ": \"" + token + "\": " + why);
  }

  void Lines() {
    std::vector<double> xs, ys;
    auto add = [&](SlabPoint p) {
      xs.push_back(p.x);
      ys.push_back(p.y);
    };
    for (SlabPoint p : d_.Outline) add(p);
    for (const auto& opening : d_.Openings) {
      for (SlabPoint p : opening) add(p);
    }
    for (const SlabWall& w : d_.Walls) add(w.a), add(w.b);
    for (const SlabBeam& b : d_.Beams) add(b.a), add(b.b);
    for (const SlabColumn& c : d_.Columns) add(c.at);
    grid_.X = GridLines(xs, d_.SpacingX, d_.FileName, "X");
    grid_.Y = GridLines(ys, d_.SpacingY, d_.FileName, "Y");
    nx_ = static_cast<int64_t>(grid_.X.size());
    ny_ = static_cast<int64_t>(grid_.Y.size());
    if (nx_ * ny_ > std::numeric_limits<int32_t>::max()) {
      throw EModelError(d_.FileName + ": " + std::to_string(nx_) + " x " + std::to_string(ny_) +
                        " grid lines would make more nodes than a model can number; a larger SPACING makes fewer");
    }
    // The grid's own tables take about what the model's tables for a node
    // at every crossing would.
    RequireMemoryFor(0, nx_ * ny_, 0, store_.Outputs);
  }

  // A cell lies on the slab or off it as a whole, since the outline and
  // the openings run along grid lines: its centre decides.
  void Cells() {
    cell_.assign(static_cast<std::size_t>((nx_ - 1) * (ny_ - 1)), false);
    grid_.Cells = 0;
    for (int64_t j = 0; j + 1 < ny_; ++j) {
      for (int64_t i = 0; i + 1 < nx_; ++i) {
        const SlabPoint centre{(grid_.X[i] + grid_.X[i + 1]) / 2, (grid_.Y[j] + grid_.Y[j + 1]) / 2};
        bool on = Locate(d_.Outline, centre) == Where::Inside;
        for (const auto& opening : d_.Openings) on = on && Locate(opening, centre) == Where::Outside;
        cell_[static_cast<std::size_t>(j * (nx_ - 1) + i)] = on;
        grid_.Cells += on ? 1 : 0;
      }
    }
    if (grid_.Cells == 0) NoSlabLeft();
  }

  // The openings take every cell of the outline: a model of nothing, whose
  // loads would all be lost. One opening that does it alone is named.
  [[noreturn]] void NoSlabLeft() const {
    for (std::size_t k = 0; k < d_.Openings.size(); ++k) {
      bool all = true;
      for (int64_t j = 0; all && j + 1 < ny_; ++j) {
        for (int64_t i = 0; all && i + 1 < nx_; ++i) {
          const SlabPoint centre{(grid_.X[i] + grid_.X[i + 1]) / 2, (grid_.Y[j] + grid_.Y[j + 1]) / 2};
          all = Locate(d_.Outline, centre) != Where::Inside || Locate(d_.Openings[k], centre) != Where::Outside;
        }
      }
      if (all) Refuse(d_.OpeningLines[k], "OPENING", "the opening covers the whole slab, which leaves nothing to analyse");
    }
    throw EModelError(d_.FileName + ": the openings cover the whole slab, which leaves nothing to analyse");
  }

  bool NodeOnSlab(int64_t i, int64_t j) const {
    return In(i, j) || In(i - 1, j) || In(i, j - 1) || In(i - 1, j - 1);
  }

  // Across the direction with fewer grid lines first.
  void Nodes() {
    node_.assign(static_cast<std::size_t>(nx_ * ny_), 0);
    std::vector<std::pair<int64_t, int64_t>> order;
    if (nx_ <= ny_) {
      for (int64_t j = 0; j < ny_; ++j)
        for (int64_t i = 0; i < nx_; ++i) order.emplace_back(i, j);
    } else {
      for (int64_t i = 0; i < nx_; ++i)
        for (int64_t j = 0; j < ny_; ++j) order.emplace_back(i, j);
    }
    int64_t count = 0;
    for (auto [i, j] : order) count += NodeOnSlab(i, j) ? 1 : 0;
    RequireMemoryFor(0, count, 2 * count, store_.Outputs);
    store_.NodeCount = static_cast<int32_t>(count);
    store_.NodeX.Resize(count);
    store_.NodeY.Resize(count);
    grid_.Line.Resize(count);
    grid_.Row.Resize(count);
    grid_.Nodes.Resize(count);
    int32_t n = 0;
    for (auto [i, j] : order) {
      if (!NodeOnSlab(i, j)) continue;
      NodeAt(i, j) = ++n;
      store_.NodeX[n] = grid_.X[static_cast<std::size_t>(i)];
      store_.NodeY[n] = grid_.Y[static_cast<std::size_t>(j)];
      grid_.Line[n] = static_cast<int32_t>(i);
      grid_.Row[n] = static_cast<int32_t>(j);
    }
  }

  // Every column stands at a node, every wall holds one and every stretch
  // of a beam has a bar to carry it. The reader has them all on the slab,
  // edges included; what it cannot see is an opening's edge where the
  // opening meets the outline or another opening, with no slab beside it.
  void Reached() const {
    for (const SlabColumn& c : d_.Columns) {
      if (NodeAt(c.at) == 0) {
        Refuse(c.line, "COLUMN", "no part of the slab reaches the column at " + PointText(c.at) +
                                     ": it stands on an opening's edge with no slab around it");
      }
    }
    for (const SlabWall& w : d_.Walls) {
      if (NodesAlong(w.a, w.b).empty()) {
        Refuse(w.line, "WALL", "no part of the slab reaches the wall from " + PointText(w.a) + " to " +
                                   PointText(w.b) + ": it runs along an opening's edge with no slab beside it and "
                                   "would hold nothing");
      }
    }
    for (const SlabBeam& b : d_.Beams) {
      const Direction d = b.a.y == b.b.y ? Direction::X : Direction::Y;
      const std::vector<double>& along = d == Direction::X ? grid_.X : grid_.Y;
      const int64_t across = d == Direction::X ? IndexOf(grid_.Y, b.a.y) : IndexOf(grid_.X, b.a.x);
      auto carried = [&](int64_t m) { return d == Direction::X ? BarFrom(m, across, d) : BarFrom(across, m, d); };
      auto at = [&](int64_t m) {
        const double u = along[static_cast<std::size_t>(m)];
        return d == Direction::X ? SlabPoint{u, b.a.y} : SlabPoint{b.a.x, u};
      };
      const int64_t first = IndexOf(along, d == Direction::X ? std::min(b.a.x, b.b.x) : std::min(b.a.y, b.b.y));
      const int64_t last = IndexOf(along, d == Direction::X ? std::max(b.a.x, b.b.x) : std::max(b.a.y, b.b.y));
      for (int64_t m = first; m < last; ++m) {
        if (carried(m)) continue;
        int64_t end = m + 1;
        while (end < last && !carried(end)) ++end;
        const std::string stretch =
            m == first && end == last ? "" : " between " + PointText(at(m)) + " and " + PointText(at(end));
        Refuse(b.line, "BEAM", "no part of the slab reaches the beam from " + PointText(b.a) + " to " +
                                   PointText(b.b) + stretch + ": it runs along an opening's edge with no slab "
                                   "beside it, where no bar would carry it");
      }
    }
  }

  // Bars along X, then bars along Y, each in the order of their start
  // node; every bar runs towards +X or +Y.
  void Bars() {
    struct Pending {
      int32_t i, j;
      SlabBar bar;
    };
    std::vector<Pending> bars;
    for (int dir = 0; dir < 2; ++dir) {
      for (int32_t n = 1; n <= store_.NodeCount; ++n) {
        const int64_t i = grid_.Line[n], j = grid_.Row[n];
        SlabBar bar;
        bar.direction = dir == 0 ? Direction::X : Direction::Y;
        int64_t ei = i, ej = j;
        if (!BarFrom(i, j, bar.direction)) continue;
        if (dir == 0) {
          ei = i + 1;
          bar.width = (In(i, j) ? (grid_.Y[j + 1] - grid_.Y[j]) / 2 : 0) +
                      (In(i, j - 1) ? (grid_.Y[j] - grid_.Y[j - 1]) / 2 : 0);
        } else {
          ej = j + 1;
          bar.width = (In(i, j) ? (grid_.X[i + 1] - grid_.X[i]) / 2 : 0) +
                      (In(i - 1, j) ? (grid_.X[i] - grid_.X[i - 1]) / 2 : 0);
        }
        bar.beam = BeamOn(grid_.X[i], grid_.Y[j], grid_.X[ei], grid_.Y[ej]);
        bars.push_back({n, NodeAt(ei, ej), bar});
      }
    }
    const int64_t count = static_cast<int64_t>(bars.size());
    RequireMemoryFor(0, store_.NodeCount, count, store_.Outputs);
    store_.BarCount = static_cast<int32_t>(count);
    store_.BarStartNode.Resize(count);
    store_.BarEndNode.Resize(count);
    store_.BarRecord.Resize(count);
    grid_.Bars.Resize(count);
    for (int32_t b = 1; b <= store_.BarCount; ++b) {
      const Pending& p = bars[static_cast<std::size_t>(b - 1)];
      store_.BarStartNode[b] = p.i;
      store_.BarEndNode[b] = p.j;
      grid_.Bars[b] = p.bar;
      // As the model reader computes them, so that the written model reads
      // back to the same bits.
      const double xi = store_.NodeX[p.i], yi = store_.NodeY[p.i], xj = store_.NodeX[p.j], yj = store_.NodeY[p.j];
      BarData& data = store_.BarRecord[b];
      data.Length = BarLength(xi, yi, xj, yj);
      data.Cos = (xj - xi) / data.Length;
      data.Sin = (yj - yi) / data.Length;
    }
  }

  int32_t BeamOn(double x1, double y1, double x2, double y2) const {
    for (std::size_t k = 0; k < d_.Beams.size(); ++k) {
      const SlabBeam& beam = d_.Beams[k];
      const bool along = y1 == y2 ? beam.a.y == y1 && beam.b.y == y1 && std::min(beam.a.x, beam.b.x) <= x1 &&
                                        x2 <= std::max(beam.a.x, beam.b.x)
                                  : beam.a.x == x1 && beam.b.x == x1 && std::min(beam.a.y, beam.b.y) <= y1 &&
                                        y2 <= std::max(beam.a.y, beam.b.y);
      if (along) return static_cast<int32_t>(k + 1);
    }
    return 0;
  }

  // One record per different section; E and G are the slab's throughout.
  void Properties() {
    const double E = d_.E, G = d_.E / (2 * (1 + d_.Nu)), h = d_.Thickness;
    std::map<std::pair<double, double>, int32_t> records;
    std::vector<SectionRecord> sections;
    for (int32_t b = 1; b <= store_.BarCount; ++b) {
      const SlabBar& bar = grid_.Bars[b];
      StripSection s = bar.beam == 0 ? SlabStrip(bar.width, h, d_.Nu) : BeamBar(b);
      if (bar.beam > 0) grid_.Bars[b].overlap = FlangeOf(b).onSlab - bar.width;
      const double J = d_.Torsion * s.J;
      auto [it, added] = records.emplace(std::make_pair(s.I, J), static_cast<int32_t>(sections.size() + 1));
      if (added) sections.push_back({E, s.I, G, J});
      store_.BarRecord[b].PropertyIndex = it->second;
    }
    store_.PropertyCount = static_cast<int32_t>(sections.size());
    store_.SectionProperty.Resize(store_.PropertyCount);
    for (int32_t k = 1; k <= store_.PropertyCount; ++k) store_.SectionProperty[k] = sections[static_cast<std::size_t>(k - 1)];
  }

  // A beam's bar is the T of the beam's effective flange (NBR 6118 14.6.2.2),
  // less the strips beside it that the flange overlaps, which carry their
  // own part of the flange already: so the grid's stiffness is the T's
  // whatever the spacing.
  StripSection BeamBar(int32_t b) const {
    const SlabBar& bar = grid_.Bars[b];
    const SlabBeam& beam = d_.Beams[static_cast<std::size_t>(bar.beam - 1)];
    const Flange f = FlangeOf(b);
    return BeamStrip(bar.width, d_.Thickness, d_.Nu, beam.width, beam.depth, f.width, f.onSlab - bar.width);
  }

  struct Flange {
    double width = 0;   // b_f = b_w + b_1 on either side
    double onSlab = 0;  // the part of it over the slab
  };

  // On each side of the web the flange reaches b_1 beyond its face, no
  // further than a tenth of the distance a between the beam's points of
  // zero moment, than the slab on that side and than half the clear
  // distance to the next parallel beam.
  Flange FlangeOf(int32_t b) const {
    const SlabBar& bar = grid_.Bars[b];
    const SlabBeam& beam = d_.Beams[static_cast<std::size_t>(bar.beam - 1)];
    const bool alongX = bar.direction == Direction::X;
    const int32_t from = store_.BarStartNode[b], to = store_.BarEndNode[b];
    const int64_t i = grid_.Line[from], j = grid_.Row[from];
    const double u0 = alongX ? store_.NodeX[from] : store_.NodeY[from];
    const double u1 = alongX ? store_.NodeX[to] : store_.NodeY[to];
    const double across = alongX ? store_.NodeY[from] : store_.NodeX[from];
    const double a = ZeroMomentDistance(beam, (u0 + u1) / 2);
    Flange f{beam.width, 0};
    for (int side : {-1, 1}) {
      // The slab on this side, cell by cell out from the beam's line.
      const std::vector<double>& lines = alongX ? grid_.Y : grid_.X;
      int64_t k = alongX ? j : i;
      const int64_t start = k;
      while (alongX ? In(i, side > 0 ? k : k - 1) : In(side > 0 ? k : k - 1, j)) k += side;
      const double slab = std::abs(lines[static_cast<std::size_t>(k)] - lines[static_cast<std::size_t>(start)]);
      double reach = std::min(0.1 * a, slab - beam.width / 2);
      for (const SlabBeam& other : d_.Beams) {
        const bool parallel = (other.a.y == other.b.y) == alongX && &other != &beam;
        if (!parallel) continue;
        const double lo = alongX ? std::min(other.a.x, other.b.x) : std::min(other.a.y, other.b.y);
        const double hi = alongX ? std::max(other.a.x, other.b.x) : std::max(other.a.y, other.b.y);
        const double gap = side * ((alongX ? other.a.y : other.a.x) - across);
        if (lo < u1 && u0 < hi && gap > 0) reach = std::min(reach, (gap - beam.width / 2 - other.width / 2) / 2);
      }
      reach = std::max(reach, 0.0);
      f.width += reach;
      f.onSlab += std::min(slab, beam.width / 2 + reach);
    }
    return f;
  }

  // The distance a between the points of zero moment of the span of
  // `beam` that holds the point u along it: the span between the supports
  // the beam rests on (columns on it, walls and supported edges across it)
  // is L with both ends simply supported, 0.75 L with one end continuous,
  // 0.6 L with both, and a cantilever beyond the last support 2 L. A beam
  // that rests on none spans its whole length.
  double ZeroMomentDistance(const SlabBeam& beam, double u) const {
    const bool alongX = beam.a.y == beam.b.y;
    const double lo = alongX ? std::min(beam.a.x, beam.b.x) : std::min(beam.a.y, beam.b.y);
    const double hi = alongX ? std::max(beam.a.x, beam.b.x) : std::max(beam.a.y, beam.b.y);
    const double across = alongX ? beam.a.y : beam.a.x;
    std::vector<double> at;
    auto crossing = [&](SlabPoint p, SlabPoint q) {
      // A support across the beam's line, inside its length.
      const bool perpendicular = alongX ? p.x == q.x : p.y == q.y;
      if (!perpendicular) return;
      const double v = alongX ? p.x : p.y;
      const double c0 = alongX ? std::min(p.y, q.y) : std::min(p.x, q.x);
      const double c1 = alongX ? std::max(p.y, q.y) : std::max(p.x, q.x);
      if (c0 <= across && across <= c1 && lo <= v && v <= hi) at.push_back(v);
    };
    for (const SlabColumn& c : d_.Columns) crossing(c.at, c.at);
    for (const SlabWall& w : d_.Walls) crossing(w.a, w.b);
    const std::size_t edges = d_.Outline.size();
    for (std::size_t k = 0; k < edges; ++k) {
      if (d_.Edges[k] != EdgeSupport::Free) crossing(d_.Outline[k], d_.Outline[(k + 1) % edges]);
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    if (at.empty()) return hi - lo;
    if (u < at.front()) return 2 * (at.front() - lo);
    if (u > at.back()) return 2 * (hi - at.back());
    // A bar's middle is never on a support, which stands on a grid line.
    const auto next = std::upper_bound(at.begin(), at.end(), u);
    const double left = *(next - 1), right = *next;
    const int continuous = (left > lo ? 1 : 0) + (right < hi ? 1 : 0);
    const double factor[] = {1.0, 0.75, 0.6};
    return factor[continuous] * (right - left);
  }

  // The nodes on the segment from a to b, along a grid line, each with its
  // tributary length on it: half of each piece of the segment on either
  // side that has slab beside it (a bar along it).
  struct Held {
    int32_t node;
    double length;
  };
  std::vector<Held> NodesAlong(SlabPoint a, SlabPoint b) const {
    const bool alongX = a.y == b.y;
    const Direction d = alongX ? Direction::X : Direction::Y;
    const std::vector<double>& along = alongX ? grid_.X : grid_.Y;
    const int64_t across = alongX ? IndexOf(grid_.Y, a.y) : IndexOf(grid_.X, a.x);
    const int64_t first = IndexOf(along, alongX ? std::min(a.x, b.x) : std::min(a.y, b.y));
    const int64_t last = IndexOf(along, alongX ? std::max(a.x, b.x) : std::max(a.y, b.y));
    auto node = [&](int64_t m) { return alongX ? NodeAt(m, across) : NodeAt(across, m); };
    auto bar = [&](int64_t m) { return alongX ? BarFrom(m, across, d) : BarFrom(across, m, d); };
    auto half = [&](int64_t m) { return (along[static_cast<std::size_t>(m + 1)] - along[static_cast<std::size_t>(m)]) / 2; };
    std::vector<Held> nodes;
    for (int64_t m = first; m <= last; ++m) {
      if (node(m) == 0) continue;
      const double length = (m > first && bar(m - 1) ? half(m - 1) : 0) + (m < last && bar(m) ? half(m) : 0);
      nodes.push_back({node(m), length});
    }
    return nodes;
  }

  void Supports() {
    Matrix& codes = store_.NodalRestraints;
    codes.Resize(store_.NodeCount, 3);
    for (int64_t e = 1; e <= EquationCount(store_); ++e) codes[e] = 1;
    auto hold = [&](int32_t n, bool all) {
      codes(n, 3) = 0;
      if (all) codes(n, 1) = codes(n, 2) = 0;
    };
    // Along a line whose deflection is held, the slope along the line is
    // zero too: about Y for a line along X, about X for one along Y.
    auto holdLine = [&](int32_t n, SlabPoint a, SlabPoint b, bool all) {
      hold(n, all);
      codes(n, a.y == b.y ? 2 : 1) = 0;
    };
    std::vector<Claim> claims;
    for (std::size_t c = 0; c < d_.Columns.size(); ++c) {
      const SlabColumn& column = d_.Columns[c];
      const int32_t n = NodeAt(column.at);
      if (grid_.Nodes[n].column == 0) grid_.Nodes[n].column = static_cast<int32_t>(c + 1);
      if (column.support != ColumnSupport::Spring) hold(n, column.support == ColumnSupport::Fixed);
      claims.push_back({{n, SupportKind::Column, static_cast<int32_t>(c + 1), 0}, 0});
    }
    for (std::size_t w = 0; w < d_.Walls.size(); ++w) {
      for (Held h : NodesAlong(d_.Walls[w].a, d_.Walls[w].b)) {
        if (grid_.Nodes[h.node].wall == 0) grid_.Nodes[h.node].wall = static_cast<int32_t>(w + 1);
        holdLine(h.node, d_.Walls[w].a, d_.Walls[w].b, d_.Walls[w].fixed);
        claims.push_back({{h.node, SupportKind::Wall, static_cast<int32_t>(w + 1), 0}, h.length});
      }
    }
    const std::size_t edges = d_.Outline.size();
    for (std::size_t k = 0; k < edges; ++k) {
      if (d_.Edges[k] == EdgeSupport::Free) continue;
      for (Held h : NodesAlong(d_.Outline[k], d_.Outline[(k + 1) % edges])) {
        if (grid_.Nodes[h.node].edge == 0) grid_.Nodes[h.node].edge = static_cast<int32_t>(k + 1);
        holdLine(h.node, d_.Outline[k], d_.Outline[(k + 1) % edges], d_.Edges[k] == EdgeSupport::Fixed);
        claims.push_back({{h.node, SupportKind::Edge, static_cast<int32_t>(k + 1), 0}, h.length});
      }
    }
    ShareReactions(claims);
    // A spring where another support already holds the movement adds
    // nothing, and the model file would refuse it.
    ModelExtension& x = store_.Extension;
    x.Springs.Resize(store_.NodeCount, 3);
    for (const SlabColumn& column : d_.Columns) {
      if (column.support != ColumnSupport::Spring) continue;
      const int32_t n = NodeAt(column.at);
      for (int k = 1; k <= 3; ++k) {
        if (column.spring[k] == 0 || IsFixed(codes(n, k))) continue;
        x.Springs(n, k) = x.Springs(n, k) + column.spring[k];
        x.HasSprings = true;
      }
    }
  }

  // A support that holds a node, and its tributary length there (0 for a
  // column).
  struct Claim {
    SupportShare share;
    double length;
  };

  // Where supports meet, the first of them taking the node's whole reaction
  // would overstate it and understate the others, the more so the finer
  // the grid (at a re-entrant corner one edge's reaction grows without
  // bound while the other's turns to uplift). Lines share a node by their
  // tributary lengths; a column, or lines that only touch the slab at the
  // node, meet the others at a point and share equally.
  void ShareReactions(std::vector<Claim>& claims) {
    std::stable_sort(claims.begin(), claims.end(),
                     [](const Claim& a, const Claim& b) { return a.share.node < b.share.node; });
    grid_.Shares.clear();
    grid_.Shares.reserve(claims.size());
    for (std::size_t first = 0; first < claims.size();) {
      std::size_t end = first;
      bool point = false;
      double length = 0;
      for (; end < claims.size() && claims[end].share.node == claims[first].share.node; ++end) {
        point = point || claims[end].share.kind == SupportKind::Column;
        length += claims[end].length;
      }
      const bool equal = point || length == 0;
      for (std::size_t k = first; k < end; ++k) {
        SupportShare share = claims[k].share;
        share.fraction = equal ? 1.0 / static_cast<double>(end - first) : claims[k].length / length;
        grid_.Shares.push_back(share);
      }
      first = end;
    }
  }

  // The slab as rectangles: between each two heights of the outline's and
  // the openings' vertices, the stretches across it that are on the slab.
  // Their corners are grid nodes, so each is a whole number of cells.
  std::vector<std::vector<SlabPoint>> Rectangles() const {
    std::vector<double> ys, xs;
    auto add = [&](const std::vector<SlabPoint>& polygon) {
      for (SlabPoint p : polygon) ys.push_back(p.y), xs.push_back(p.x);
    };
    add(d_.Outline);
    for (const auto& opening : d_.Openings) add(opening);
    for (std::vector<double>* v : {&xs, &ys}) {
      std::sort(v->begin(), v->end());
      v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    auto onSlab = [&](SlabPoint p) {
      bool on = Locate(d_.Outline, p) == Where::Inside;
      for (const auto& opening : d_.Openings) on = on && Locate(opening, p) == Where::Outside;
      return on;
    };
    std::vector<std::vector<SlabPoint>> rectangles;
    for (std::size_t j = 1; j < ys.size(); ++j) {
      const double y0 = ys[j - 1], y1 = ys[j];
      for (std::size_t i = 1; i < xs.size(); ++i) {
        if (!onSlab({(xs[i - 1] + xs[i]) / 2, (y0 + y1) / 2})) continue;
        std::size_t end = i;
        while (end + 1 < xs.size() && onSlab({(xs[end] + xs[end + 1]) / 2, (y0 + y1) / 2})) ++end;
        rectangles.push_back({{xs[i - 1], y0}, {xs[end], y0}, {xs[end], y1}, {xs[i - 1], y1}});
        i = end;
      }
    }
    return rectangles;
  }

  // A load per area over the slab: over the whole deck, which is the slab,
  // when it has no openings; else over the rectangles the slab is made of,
  // which leave the openings' cells out.
  void AreaOverSlab(LoadCase& to, double q, int64_t line) {
    DeckLoad load;
    load.Kind = DeckLoadKind::Area;
    load.Value = q;
    load.Line = line;
    if (d_.Openings.empty()) return to.DeckLoads.push_back(load);
    for (const auto& rectangle : rectangles_) {
      load.Polygon = rectangle;
      to.DeckLoads.push_back(load);
    }
  }

  // A load per area over a polygon: the part over the slab carries it,
  // nothing over an opening or beyond the outline. A polygon on the slab
  // whole stands as written; else its parts on the slab's rectangles.
  void AreaOverPolygon(LoadCase& to, double q, const std::vector<SlabPoint>& polygon, int64_t line) {
    std::vector<std::vector<SlabPoint>> parts;
    double covered = 0;
    for (const auto& piece : ConvexPieces(polygon)) {
      for (const auto& rectangle : rectangles_) {
        std::vector<SlabPoint> part = Tidy(ClipToConvex(piece, rectangle));
        const double area = AreaAndCentroid(part).area;
        if (area == 0) continue;
        covered += area;
        parts.push_back(std::move(part));
      }
    }
    if (parts.empty()) Refuse(line, "POLYGON", "the loaded polygon covers no part of the slab");
    DeckLoad load;
    load.Kind = DeckLoadKind::Area;
    load.Value = q;
    load.Line = line;
    const double whole = AreaAndCentroid(polygon).area;
    if (whole - covered <= 1e-12 * whole) {
      load.Polygon = polygon;
      return to.DeckLoads.push_back(load);
    }
    for (auto& part : parts) {
      load.Polygon = std::move(part);
      to.DeckLoads.push_back(load);
    }
  }

  // The loads on the deck, placed before the analysis as those of a model
  // file are (analysis/DeckLoads.h); a beam's own weight beyond the slab's
  // along each of its bars.
  void Loads() {
    ModelExtension& x = store_.Extension;
    x.Present = true;
    x.FileName = d_.FileName;
    x.ForceUnit = d_.ForceUnit;
    x.LengthUnit = d_.LengthUnit;
    const int64_t cases = d_.Cases.Size();
    RequireMemoryForCases(store_, cases, d_.Combinations.Size(), 0);
    rectangles_ = Rectangles();
    x.Cases.Resize(cases);
    for (int32_t c = 1; c <= cases; ++c) {
      const SlabCase& from = d_.Cases[c];
      LoadCase& to = x.Cases[c];
      to.Number = from.Number;
      to.Name = from.Name;
      to.NodalLoads.Resize(store_.NodeCount, 3);
      to.Settlements.Resize(store_.NodeCount, 3);
      for (const SlabLoad& load : from.Loads) {
        DeckLoad deck;
        deck.Value = load.value;
        deck.A = load.a;
        deck.B = load.b;
        deck.Line = load.line;
        switch (load.kind) {
          case SlabLoadKind::SelfWeight:
            AreaOverSlab(to, -load.value * d_.Weight * d_.Thickness, load.line);
            for (int32_t b = 1; b <= store_.BarCount; ++b) {
              const int32_t beam = grid_.Bars[b].beam;
              if (beam == 0) continue;
              const SlabBeam& under = d_.Beams[static_cast<std::size_t>(beam - 1)];
              const double q = -load.value * d_.Weight * (under.width * (under.depth - d_.Thickness));
              if (q == 0) continue;
              BarLoad along;
              along.Kind = BarLoadKind::Uniform;
              along.Bar = b;
              along.Value1 = along.Value2 = q;
              along.From = 0;
              along.To = store_.BarRecord[b].Length;
              along.Line = load.line;
              to.BarLoads.push_back(along);
            }
            break;
          case SlabLoadKind::Area:
            if (load.polygon.empty()) AreaOverSlab(to, load.value, load.line);
            else AreaOverPolygon(to, load.value, load.polygon, load.line);
            break;
          case SlabLoadKind::Line:
            deck.Kind = DeckLoadKind::Line;
            to.DeckLoads.push_back(deck);
            break;
          case SlabLoadKind::Point:
            deck.Kind = DeckLoadKind::Point;
            to.DeckLoads.push_back(deck);
            break;
        }
      }
    }
    x.Combinations.Resize(d_.Combinations.Size());
    for (int32_t n = 1; n <= d_.Combinations.Size(); ++n) x.Combinations[n] = d_.Combinations[n];
    store_.NodalLoads = x.Cases[1].NodalLoads;
  }

  ModelStore& store_;
  const SlabDescription& d_;
  SlabGrid& grid_;
  int64_t nx_ = 0, ny_ = 0;
  std::vector<bool> cell_;
  std::vector<int32_t> node_;
  std::vector<std::vector<SlabPoint>> rectangles_;
};

}  // namespace

// The grid stands for the plate of rigidity D = E·h³/(12(1 − ν²)) with the
// coupling of the two directions taken out (the plate with ν = 0 and the same
// D): per unit width, E·I = D for bending and G·J = D for twisting, with
// G = E/(2(1 + ν)). Its equation is then D(w,xxxx + 2w,xxyy + w,yyyy) = q,
// the bars of each direction giving D·w,xxyy by their torsion, so its
// deflections and curvatures are the plate's; the plate's moments follow
// from them by its constitutive law (slab/SlabResults.h). Dividing by
// 1 − ν² and 1 − ν leaves the values of ν = 0 exactly as they were.
StripSection SlabStrip(double b, double h, double nu) {
  const double h3 = h * h * h;
  return {b * h3 / 12 / (1 - nu * nu), b * h3 / 6 / (1 - nu)};
}

StripSection BeamStrip(double b, double h, double nu, double bw, double d, double bf, double overlap) {
  const double web = d - h;
  const double Af = bf * h, Aw = bw * web;
  // Depths from the top face.
  const double zf = h / 2, zw = h + web / 2;
  const double zc = (Af * zf + Aw * zw) / (Af + Aw);
  StripSection s;
  s.I = bf * h * h * h / 12 + Af * (zf - zc) * (zf - zc) + bw * web * web * web / 12 + Aw * (zw - zc) * (zw - zc) -
        SlabStrip(overlap, h, nu).I;
  s.J = SlabStrip(b, h, nu).J + (web > 0 ? RectangleTorsion(bw, web) : 0);
  return s;
}

void MeshSlab(ModelStore& store, SlabDescription description) {
  store.Slab = SlabModel{};
  store.Slab.Present = true;
  store.Slab.Description = std::move(description);
  store.Extension = ModelExtension{};
  Mesher(store, store.Slab.Description).Build();
}

}  // namespace lorvana
