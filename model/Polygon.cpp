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
    if (Turn(a, b, p) == 0 && Within(a, b, p)) return Where::OnEdge;
    // Crossings of the ray from p towards +X, each edge counted with its
    // lower end in and its upper end out.
    if ((a.y > p.y) != (b.y > p.y)) {
      const double x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
      if (x > p.x) inside = !inside;
    }
  }
  return inside ? Where::Inside : Where::Outside;
}

bool SegmentsMeet(SlabPoint a, SlabPoint b, SlabPoint c, SlabPoint d) {
  const int t1 = Turn(a, b, c), t2 = Turn(a, b, d), t3 = Turn(c, d, a), t4 = Turn(c, d, b);
  if (t1 * t2 < 0 && t3 * t4 < 0) return true;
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

ClippedPart ClipToRectangle(const std::vector<SlabPoint>& polygon, double x0, double x1, double y0, double y1) {
  // Sutherland–Hodgman against the four sides in turn. A concave polygon
  // may come out with edges doubled back along a side; they enclose no area
  // and move no centroid.
  std::vector<SlabPoint> in = polygon, out;
  for (int side = 0; side < 4; ++side) {
    auto keep = [&](SlabPoint p) {
      switch (side) {
        case 0: return p.x >= x0;
        case 1: return p.x <= x1;
        case 2: return p.y >= y0;
        default: return p.y <= y1;
      }
    };
    auto cut = [&](SlabPoint p, SlabPoint q) {
      if (side < 2) {
        const double x = side == 0 ? x0 : x1;
        return SlabPoint{x, p.y + (x - p.x) / (q.x - p.x) * (q.y - p.y)};
      }
      const double y = side == 2 ? y0 : y1;
      return SlabPoint{p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x), y};
    };
    out.clear();
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
      const SlabPoint p = in[(i + n - 1) % n], q = in[i];
      if (keep(q)) {
        if (!keep(p)) out.push_back(cut(p, q));
        out.push_back(q);
      } else if (keep(p)) {
        out.push_back(cut(p, q));
      }
    }
    in.swap(out);
    if (in.empty()) return {};
  }
  double a2 = 0, cx = 0, cy = 0;
  const std::size_t n = in.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const double cross = in[j].x * in[i].y - in[i].x * in[j].y;
    a2 += cross;
    cx += (in[j].x + in[i].x) * cross;
    cy += (in[j].y + in[i].y) * cross;
  }
  if (a2 == 0) return {};
  return {std::fabs(a2) / 2, {cx / (3 * a2), cy / (3 * a2)}};
}

}  // namespace lorvana
