#include "model/Deck.h"

#include <algorithm>
#include <cmath>

#include "model/Errors.h"
#include "model/ModelStore.h"
#include "model/Polygon.h"

namespace lorvana {

namespace {

PlanePoint NodeAt(const ModelStore& store, int32_t n) { return {store.NodeX[n], store.NodeY[n]}; }

double Cross(PlanePoint o, PlanePoint a, PlanePoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
double Dot(PlanePoint o, PlanePoint a, PlanePoint b) { return (a.x - o.x) * (b.x - o.x) + (a.y - o.y) * (b.y - o.y); }
double Distance(PlanePoint a, PlanePoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The bars that make the deck: DECK's, or every bar.
std::vector<int32_t> DeckBarsOf(const ModelStore& store) {
  std::vector<int32_t> bars = store.Extension.DeckBars;
  if (bars.empty()) {
    for (int32_t b = 1; b <= store.BarCount; ++b) bars.push_back(b);
  }
  return bars;
}

// The distance from p to the segment ab, and where along it p stands
// (0 at a, 1 at b).
double ToSegment(PlanePoint a, PlanePoint b, PlanePoint p, double& t) {
  const double l2 = Dot(a, b, b);
  t = l2 > 0 ? std::clamp(Dot(a, b, p) / l2, 0.0, 1.0) : 0.0;
  return Distance(p, {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
}

// Where two lines meet in a straight line: their turn is nothing against
// their lengths, to rounding.
bool Straight(PlanePoint a, PlanePoint o, PlanePoint b) {
  return std::fabs(Cross(o, a, b)) <= 1e-9 * Distance(o, a) * Distance(o, b);
}

class SquareIndex {
 public:
  explicit SquareIndex(const DeckSurface& d) : d_(d) {}
  int32_t Column(double x) const { return Clamp((x - d_.X0) / d_.Square, d_.Columns); }
  int32_t Row(double y) const { return Clamp((y - d_.Y0) / d_.Square, d_.Rows); }
  std::size_t At(int32_t c, int32_t r) const { return static_cast<std::size_t>(c) * d_.Rows + r; }

 private:
  static int32_t Clamp(double u, int32_t count) {
    if (!(u > 0)) return 0;
    return u >= count ? count - 1 : static_cast<int32_t>(u);
  }
  const DeckSurface& d_;
};

// Whether bars p and q cross or overlap anywhere but at a node they share.
bool BarsClash(const ModelStore& store, int32_t p, int32_t q, double tolerance) {
  const int32_t p0 = store.BarStartNode[p], p1 = store.BarEndNode[p];
  const int32_t q0 = store.BarStartNode[q], q1 = store.BarEndNode[q];
  const PlanePoint a = NodeAt(store, p0), b = NodeAt(store, p1), c = NodeAt(store, q0), d = NodeAt(store, q1);
  const bool shareA = p0 == q0 || p0 == q1, shareB = p1 == q0 || p1 == q1;
  if (shareA && shareB) return true;  // the same two nodes
  if (shareA || shareB) {
    // From the common node: they overlap when they leave it the same way.
    const PlanePoint o = shareA ? a : b, u = shareA ? b : a;
    const PlanePoint v = (shareA ? p0 : p1) == q0 ? d : c;
    return Straight(u, o, v) && Dot(o, u, v) > 0;
  }
  double t;
  if (ToSegment(a, b, c, t) <= tolerance || ToSegment(a, b, d, t) <= tolerance || ToSegment(c, d, a, t) <= tolerance ||
      ToSegment(c, d, b, t) <= tolerance) {
    return true;
  }
  return SegmentsMeet(a, b, c, d);
}

std::string NodeList(const std::vector<int32_t>& nodes) {
  std::string text;
  for (int32_t n : nodes) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

// The turns at the corners of a cell of 3 or 4 corners are all to the left.
bool Convex(const ModelStore& store, const DeckCell& cell) {
  const std::size_t n = cell.Corners.size();
  for (std::size_t k = 0; k < n; ++k) {
    const PlanePoint a = NodeAt(store, cell.Corners[(k + n - 1) % n]), o = NodeAt(store, cell.Corners[k]),
                     b = NodeAt(store, cell.Corners[(k + 1) % n]);
    if (!(Cross(a, o, b) > 0)) return false;
  }
  return true;
}

// "<file>: ", or where DECK gave the bars, for a message about them.
std::string Located(const ModelStore& store) {
  const ModelExtension& x = store.Extension;
  if (x.DeckLine > 0) return x.FileName + ", line " + std::to_string(x.DeckLine) + ": \"DECK\": ";
  return x.FileName.empty() ? std::string() : x.FileName + ": ";
}

// The faces of the plane graph of the deck's bars. Each bar is two
// half-edges, one each way; around every node they are sorted by angle.
// Walking a face with it on the left, the half-edge after u → v leaves v
// next clockwise from v → u. A face that runs counterclockwise (positive
// area) is a cell; the outside of each connected part runs clockwise.
void TraceCells(ModelStore& store, const std::vector<int32_t>& bars) {
  const std::size_t halves = 2 * bars.size();
  auto from = [&](std::size_t h) {
    const int32_t b = bars[h / 2];
    return h % 2 == 0 ? store.BarStartNode[b] : store.BarEndNode[b];
  };
  auto to = [&](std::size_t h) { return from(h ^ 1); };
  std::vector<std::vector<std::size_t>> around(static_cast<std::size_t>(store.NodeCount) + 1);
  for (std::size_t h = 0; h < halves; ++h) around[static_cast<std::size_t>(from(h))].push_back(h);
  std::vector<std::size_t> position(halves);
  for (auto& out : around) {
    std::vector<std::pair<double, std::size_t>> sorted;
    for (std::size_t h : out) {
      const PlanePoint a = NodeAt(store, from(h)), b = NodeAt(store, to(h));
      sorted.emplace_back(std::atan2(b.y - a.y, b.x - a.x), h);
    }
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
      out[k] = sorted[k].second;
      position[sorted[k].second] = k;
    }
  }
  auto next = [&](std::size_t h) {
    const std::vector<std::size_t>& out = around[static_cast<std::size_t>(to(h))];
    return out[(position[h ^ 1] + out.size() - 1) % out.size()];
  };

  const double extent = store.Deck.Tolerance * 1e9;
  std::vector<bool> walked(halves, false);
  for (std::size_t first = 0; first < halves; ++first) {
    if (walked[first]) continue;
    DeckCell cell;
    std::vector<PlanePoint> polygon;
    for (std::size_t h = first; !walked[h]; h = next(h)) {
      walked[h] = true;
      cell.Nodes.push_back(from(h));
      polygon.push_back(NodeAt(store, from(h)));
    }
    if (!(TwiceArea(polygon) > 1e-12 * extent * extent)) continue;
    const std::size_t n = cell.Nodes.size();
    for (std::size_t k = 0; k < n; ++k) {
      const PlanePoint a = polygon[(k + n - 1) % n], o = polygon[k], b = polygon[(k + 1) % n];
      if (!(Straight(a, o, b) && Dot(o, a, b) < 0)) cell.Corners.push_back(cell.Nodes[k]);
    }
    store.Deck.Cells.Append(std::move(cell));
  }
}

}  // namespace

void BuildDeckSurface(ModelStore& store) {
  DeckSurface& d = store.Deck;
  d = DeckSurface{};
  const std::vector<int32_t> bars = DeckBarsOf(store);
  if (bars.empty()) {
    d.Built = true;
    return;
  }

  // The extent, and squares of about one bar each.
  double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
  for (int32_t b : bars) {
    for (int32_t n : {store.BarStartNode[b], store.BarEndNode[b]}) {
      x0 = std::min(x0, store.NodeX[n]), x1 = std::max(x1, store.NodeX[n]);
      y0 = std::min(y0, store.NodeY[n]), y1 = std::max(y1, store.NodeY[n]);
    }
  }
  const double extent = std::max({x1 - x0, y1 - y0, std::fabs(x0), std::fabs(y0), 1e-300});
  const double size = std::max(x1 - x0, y1 - y0) > 0 ? std::max(x1 - x0, y1 - y0) : extent;
  const double count = static_cast<double>(bars.size());
  d.Tolerance = 1e-9 * size;
  d.X0 = x0;
  d.Y0 = y0;
  d.Square = std::max(std::sqrt((x1 - x0) * (y1 - y0) / count), size / count);
  d.Columns = static_cast<int32_t>(std::min((x1 - x0) / d.Square, count)) + 1;
  d.Rows = static_cast<int32_t>(std::min((y1 - y0) / d.Square, count)) + 1;
  const SquareIndex index(d);
  d.BarsBySquare.assign(static_cast<std::size_t>(d.Columns) * d.Rows, {});
  d.CellsBySquare.assign(d.BarsBySquare.size(), {});

  // Each bar in every square its box, widened by the tolerance, touches.
  struct Box {
    int32_t c0, c1, r0, r1;
  };
  auto boxOf = [&](double xa, double xb, double ya, double yb) {
    const double t = d.Tolerance;
    return Box{index.Column(std::min(xa, xb) - t), index.Column(std::max(xa, xb) + t), index.Row(std::min(ya, yb) - t),
               index.Row(std::max(ya, yb) + t)};
  };
  std::vector<Box> barBoxes;
  for (int32_t b : bars) {
    const int32_t s = store.BarStartNode[b], e = store.BarEndNode[b];
    const Box box = boxOf(store.NodeX[s], store.NodeX[e], store.NodeY[s], store.NodeY[e]);
    barBoxes.push_back(box);
    for (int32_t c = box.c0; c <= box.c1; ++c)
      for (int32_t r = box.r0; r <= box.r1; ++r) d.BarsBySquare[index.At(c, r)].push_back(b);
  }

  // Two bars that cross away from a node would leave a cell out, or draw
  // one that is not there. Each pair is looked at once, in the first
  // square both boxes share.
  std::vector<int32_t> slot(static_cast<std::size_t>(store.BarCount) + 1, -1);
  for (std::size_t k = 0; k < bars.size(); ++k) slot[static_cast<std::size_t>(bars[k])] = static_cast<int32_t>(k);
  for (int32_t c = 0; c < d.Columns; ++c) {
    for (int32_t r = 0; r < d.Rows; ++r) {
      const std::vector<int32_t>& here = d.BarsBySquare[index.At(c, r)];
      for (std::size_t i = 0; i < here.size(); ++i) {
        const Box& p = barBoxes[static_cast<std::size_t>(slot[static_cast<std::size_t>(here[i])])];
        for (std::size_t j = i + 1; j < here.size(); ++j) {
          const Box& q = barBoxes[static_cast<std::size_t>(slot[static_cast<std::size_t>(here[j])])];
          if (std::max(p.c0, q.c0) != c || std::max(p.r0, q.r0) != r) continue;
          if (!BarsClash(store, here[i], here[j], d.Tolerance)) continue;
          const int32_t first = std::min(here[i], here[j]), second = std::max(here[i], here[j]);
          throw EModelError(Located(store) + "bars " + std::to_string(first) + " and " + std::to_string(second) +
                            " cross or overlap away from a common node, which would draw the deck's cells wrong; "
                            "bars meet only at their nodes");
        }
      }
    }
  }

  TraceCells(store, bars);
  for (int32_t k = 1; k <= d.Cells.Size(); ++k) {
    double cx0 = INFINITY, cx1 = -INFINITY, cy0 = INFINITY, cy1 = -INFINITY;
    for (int32_t n : d.Cells[k].Nodes) {
      cx0 = std::min(cx0, store.NodeX[n]), cx1 = std::max(cx1, store.NodeX[n]);
      cy0 = std::min(cy0, store.NodeY[n]), cy1 = std::max(cy1, store.NodeY[n]);
    }
    const Box box = boxOf(cx0, cx1, cy0, cy1);
    for (int32_t c = box.c0; c <= box.c1; ++c)
      for (int32_t r = box.r0; r <= box.r1; ++r) d.CellsBySquare[index.At(c, r)].push_back(k);
  }
  d.Built = true;
}

DeckPlace LocateOnDeck(const ModelStore& store, PlanePoint p) {
  const DeckSurface& d = store.Deck;
  DeckPlace place;
  place.Why = "is off the deck";
  if (d.Columns == 0) return place;
  const double t = d.Tolerance;
  if (p.x < d.X0 - t || p.y < d.Y0 - t || p.x > d.X0 + d.Columns * d.Square + t ||
      p.y > d.Y0 + d.Rows * d.Square + t) {
    return place;
  }
  const SquareIndex index(d);
  const std::size_t square = index.At(index.Column(p.x), index.Row(p.y));

  // On a bar: at one of its nodes first, since a force at a node is the
  // node's whichever bar is taken; else the nearest bar.
  int32_t atNode = 0, nodeBar = 0, bar = 0;
  double best = INFINITY, along = 0, nodeAlong = 0;
  for (int32_t b : d.BarsBySquare[square]) {
    const int32_t s = store.BarStartNode[b], e = store.BarEndNode[b];
    double u;
    const double gap = ToSegment(NodeAt(store, s), NodeAt(store, e), p, u);
    if (gap > t) continue;
    for (int32_t n : {s, e}) {
      if (Distance(NodeAt(store, n), p) > t || (atNode != 0 && (n != atNode || b > nodeBar))) continue;
      atNode = n;
      nodeBar = b;
      nodeAlong = n == s ? 0 : store.BarRecord[b].Length;
    }
    if (gap < best || (gap == best && b < bar)) {
      best = gap;
      bar = b;
      along = std::min(u * store.BarRecord[b].Length, store.BarRecord[b].Length);
    }
  }
  if (atNode != 0) bar = nodeBar, along = nodeAlong;
  if (bar != 0) {
    place.kind = DeckPlace::OnBar;
    place.Bar = bar;
    place.X = along;
    place.Why.clear();
    return place;
  }

  for (int32_t k : d.CellsBySquare[square]) {
    const DeckCell& cell = d.Cells[k];
    std::vector<PlanePoint> polygon;
    for (int32_t n : cell.Nodes) polygon.push_back(NodeAt(store, n));
    if (Locate(polygon, p) == Where::Outside) continue;
    place.Cell = k;
    const std::string nodes = "(nodes " + NodeList(cell.Corners) + ")";
    if (cell.Corners.size() > 4) {
      place.Why = "is in a cell of " + std::to_string(cell.Corners.size()) + " corners " + nodes +
                  "; only cells of 3 or 4 corners take loads";
      return place;
    }
    if (!Convex(store, cell)) {
      place.Why = "is in a cell that is not convex " + nodes + "; only convex cells take loads";
      return place;
    }
    place.kind = DeckPlace::InCell;
    place.Count = static_cast<int>(cell.Corners.size());
    for (int c = 0; c < place.Count; ++c) place.Nodes[c] = cell.Corners[static_cast<std::size_t>(c)];
    CornerWeights(store, cell, p, place.Weights);
    place.Why.clear();
    return place;
  }
  return place;
}

void CornerWeights(const ModelStore& store, const DeckCell& cell, PlanePoint p, double (&weights)[4]) {
  PlanePoint c[4];
  const std::size_t n = std::min<std::size_t>(cell.Corners.size(), 4);
  for (std::size_t k = 0; k < n; ++k) c[k] = NodeAt(store, cell.Corners[k]);
  weights[0] = weights[1] = weights[2] = weights[3] = 0;
  if (n == 3) {
    // Linear: each corner's share is the area of the triangle that p makes
    // with the other two, over the whole.
    const double whole = Cross(c[0], c[1], c[2]);
    weights[0] = Cross(p, c[1], c[2]) / whole;
    weights[1] = Cross(c[0], p, c[2]) / whole;
    weights[2] = 1 - weights[0] - weights[1];
    return;
  }
  // Bilinear: x(ξ, η) = Σ N_k(ξ, η)·x_k with N_k = (1 ± ξ)(1 ± η)/4, the
  // corners at (−1, −1), (1, −1), (1, 1), (−1, 1). Newton's method from the
  // centre inverts the map; on a convex quadrilateral it is one to one and
  // Newton converges in a few steps (at once on a parallelogram).
  const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
  double xi = 0, eta = 0;
  for (int iteration = 0; iteration < 50; ++iteration) {
    double x = 0, y = 0, xXi = 0, xEta = 0, yXi = 0, yEta = 0;
    for (int k = 0; k < 4; ++k) {
      const double N = (1 + sx[k] * xi) * (1 + sy[k] * eta) / 4;
      const double dXi = sx[k] * (1 + sy[k] * eta) / 4, dEta = sy[k] * (1 + sx[k] * xi) / 4;
      x += N * c[k].x, y += N * c[k].y;
      xXi += dXi * c[k].x, xEta += dEta * c[k].x;
      yXi += dXi * c[k].y, yEta += dEta * c[k].y;
    }
    const double rx = p.x - x, ry = p.y - y;
    const double det = xXi * yEta - xEta * yXi;
    const double dxi = (yEta * rx - xEta * ry) / det, deta = (xXi * ry - yXi * rx) / det;
    xi += dxi;
    eta += deta;
    if (std::fabs(dxi) + std::fabs(deta) <= 1e-15) break;
  }
  for (int k = 0; k < 4; ++k) weights[k] = (1 + sx[k] * xi) * (1 + sy[k] * eta) / 4;
}

}  // namespace lorvana