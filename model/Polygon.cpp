/*
 * Answers plane questions about polygons held as vertex lists, closed from the last vertex back to
 * the first, all resting on the exact sign of a cross product (Turn). Locate and SegmentsMeet
 * place points and edges, and the shoelace sums give area and centroid. ClipToConvex cuts a
 * polygon by each side of a counterclockwise convex clip in turn. Tidy and ConvexPieces clean a
 * polygon and split it into counterclockwise convex parts.
 */
#include "model/Polygon.h"

#include <algorithm>
#include <cmath>

namespace lorvana {

namespace {

// The sign of the turn a → b → c: +1 to the left, −1 to the right, 0 in line.
int Turn(SlabPoint a, SlabPoint b, SlabPoint c) {
  const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

// p in line with ab and within its bounding box: on the segment.
bool Within(SlabPoint a, SlabPoint b, SlabPoint p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

}  // namespace

Where Locate(const std::vector<SlabPoint>& polygon, SlabPoint p) {
  bool inside = false;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const SlabPoint a = polygon[j], b = polygon[i];
    // j trails i, starting at the last vertex, so each edge is visited, the closing one included.
    // A boundary point is reported before the ray test, whose answer there would hang on which
    // edges count it.
    if (Turn(a, b, p) == 0 && Within(a, b, p)) return Where::OnEdge;
    // Crossings of the ray from p towards +X, each edge counted with its
    // lower end in and its upper end out.
    if ((a.y > p.y) != (b.y > p.y)) {
      // The test above makes a.y and b.y differ. For the square (0,0), (2,0), (2,2), (0,2) and p =
      // (1,1), the edges at x = 2 and x = 0 cross, and only the first lies to the right: one
      // crossing, inside.
      const double x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
      if (x > p.x) inside = !inside;
    }
  }
  return inside ? Where::Inside : Where::Outside;
}

bool SegmentsMeet(SlabPoint a, SlabPoint b, SlabPoint c, SlabPoint d) {
  const int t1 = Turn(a, b, c), t2 = Turn(a, b, d), t3 = Turn(c, d, a), t4 = Turn(c, d, b);
  if (t1 * t2 < 0 && t3 * t4 < 0) return true;
  // Without a proper crossing, they meet only where an end of one lies on the other, which takes
  // in touching and overlapping in line.
  return (t1 == 0 && Within(a, b, c)) || (t2 == 0 && Within(a, b, d)) || (t3 == 0 && Within(c, d, a)) ||
         (t4 == 0 && Within(c, d, b));
}

double TwiceArea(const std::vector<SlabPoint>& polygon) {
  double sum = 0;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    sum += polygon[j].x * polygon[i].y - polygon[i].x * polygon[j].y;
  }
  return sum;
}

ClippedPart AreaAndCentroid(const std::vector<SlabPoint>& polygon) {
  double a2 = 0, cx = 0, cy = 0;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const double cross = polygon[j].x * polygon[i].y - polygon[i].x * polygon[j].y;
    a2 += cross;
    cx += (polygon[j].x + polygon[i].x) * cross;
    cy += (polygon[j].y + polygon[i].y) * cross;
  }
  if (a2 == 0) return {};
  // Dividing by the signed a2 gives the same centroid in either vertex order. For the square
  // (0,0), (2,0), (2,2), (0,2): a2 = 8, area 4, both sums 24, centroid (1, 1).
  return {std::fabs(a2) / 2, {cx / (3 * a2), cy / (3 * a2)}};
}

std::vector<SlabPoint> ClipToConvex(std::vector<SlabPoint> polygon, const std::vector<SlabPoint>& clip) {
  // Sutherland–Hodgman against each side of the clip in turn.
  std::vector<SlabPoint> out;
  const std::size_t m = clip.size();
  for (std::size_t side = 0; side < m && !polygon.empty(); ++side) {
    const SlabPoint a = clip[side], b = clip[(side + 1) % m];
    auto height = [&](SlabPoint p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    auto cut = [&](SlabPoint p, SlabPoint q, double hp, double hq) {
      const double t = hp / (hp - hq);
      return SlabPoint{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
    };
    out.clear();
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
      const SlabPoint p = polygon[(i + n - 1) % n], q = polygon[i];
      const double hp = height(p), hq = height(q);
      // A vertex on the side's line is kept as it stands, and a cut is made only where an edge
      // passes strictly across. So no point enters twice, and t = hp / (hp − hq) lies between 0
      // and 1.
      if (hq >= 0) {
        if (hp < 0 && hq > 0) out.push_back(cut(p, q, hp, hq));
        out.push_back(q);
      } else if (hp > 0) {
        out.push_back(cut(p, q, hp, hq));
      }
    }
    polygon.swap(out);
  }
  return polygon;
}

std::vector<SlabPoint> Tidy(std::vector<SlabPoint> polygon) {
  // Starts over after each removal, since erasing shifts the indices. A vertex equal to its
  // predecessor also makes a zero turn, and so does one where the boundary doubles back.
  for (bool changed = true; changed && polygon.size() >= 3;) {
    changed = false;
    const std::size_t n = polygon.size();
    for (std::size_t k = 0; k < n; ++k) {
      const SlabPoint a = polygon[(k + n - 1) % n], o = polygon[k], b = polygon[(k + 1) % n];
      if ((o.x == b.x && o.y == b.y) || Turn(a, o, b) == 0) {
        polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(k));
        changed = true;
        break;
      }
    }
  }
  return polygon.size() >= 3 ? polygon : std::vector<SlabPoint>{};
}

std::vector<std::vector<SlabPoint>> ConvexPieces(std::vector<SlabPoint> polygon) {
  polygon = Tidy(std::move(polygon));
  if (TwiceArea(polygon) < 0) std::reverse(polygon.begin(), polygon.end());
  std::vector<std::vector<SlabPoint>> pieces;
  auto convexAt = [&](std::size_t k) {
    const std::size_t n = polygon.size();
    return Turn(polygon[(k + n - 1) % n], polygon[k], polygon[(k + 1) % n]) > 0;
  };
  bool convex = true;
  for (std::size_t k = 0; k < polygon.size(); ++k) convex = convex && convexAt(k);
  while (!convex && polygon.size() > 3) {
    // An ear: a convex vertex whose triangle with its neighbours holds no
    // other vertex. A simple polygon always has one.
    const std::size_t n = polygon.size();
    std::size_t ear = 0;
    for (; ear < n; ++ear) {
      if (!convexAt(ear)) continue;
      const SlabPoint a = polygon[(ear + n - 1) % n], o = polygon[ear], b = polygon[(ear + 1) % n];
      bool empty = true;
      for (std::size_t k = 0; empty && k < n; ++k) {
        if (k == ear || k == (ear + 1) % n || k == (ear + n - 1) % n) continue;
        // A vertex on the triangle's edge counts against the ear, so no cut passes through another
        // vertex.
        empty = Locate({a, o, b}, polygon[k]) == Where::Outside;
      }
      if (empty) break;
    }
    if (ear == n) break;
    pieces.push_back({polygon[(ear + n - 1) % n], polygon[ear], polygon[(ear + 1) % n]});
    polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(ear));
    // Removing the ear can leave its neighbours in line, so the rest is tidied again before
    // convexity is checked.
    polygon = Tidy(std::move(polygon));
    convex = true;
    for (std::size_t k = 0; k < polygon.size(); ++k) convex = convex && convexAt(k);
  }
  if (polygon.size() >= 3) pieces.push_back(polygon);
  return pieces;
}

}  // namespace lorvana
