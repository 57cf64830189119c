/*
 * Turns each case's POINT, AREA and LINE loads on the deck into additions to that case's
 * NodalLoads and BarLoads. PlaceDeckLoads runs one Placer per case, and Place dispatches each load
 * by its kind. Area loads are clipped against the cells found through the deck's CellsBySquare
 * index. Line loads are cut where they meet bars found through BarsBySquare, and each piece goes
 * through Force, which classifies its point with LocateOnDeck. Any load that cannot be placed
 * throws EModelError through Refuse, which reads load_, so Refuse is only reached after Place has
 * set it.
 */
#include "analysis/DeckLoads.h"

#include <algorithm>
#include <cmath>

#include "model/Errors.h"
#include "model/ExtensionRules.h"
#include "model/Polygon.h"

namespace lorvana {

namespace {

PlanePoint NodeAt(const ModelStore& store, int32_t n) { return {store.NodeX[n], store.NodeY[n]}; }

// Twice the signed area of the triangle o, a, b: positive when b lies left of the direction o→a.
// For example, o=(0,0), a=(1,0), b=(0,1) gives 1·1 − 0·0 = 1.
double Cross(PlanePoint o, PlanePoint a, PlanePoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// t=0 gives a, t=1 gives b, and t=0.5 their midpoint; t outside [0, 1] extends past them.
PlanePoint Between(PlanePoint a, PlanePoint b, double t) { return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }

class Placer {
 public:
  Placer(ModelStore& store, LoadCase& loads) : store_(store), deck_(store.Deck), case_(loads) {}

  void Place(const DeckLoad& load) {
    // Set before dispatch, so that every Refuse below can name this load's line and keyword.
    load_ = &load;
    switch (load.Kind) {
      case DeckLoadKind::Point: Force(load.Value, load.A, "the force at " + PointText(load.A) + " "); break;
      case DeckLoadKind::Area: Area(load.Value, load.Polygon); break;
      case DeckLoadKind::Line: Line(load.Value, load.A, load.B); break;
    }
  }

 private:
  [[noreturn]] void Refuse(const std::string& why) const {
    // Indexed by the integer value of the load's kind, so the order here follows DeckLoadKind's
    // enumerators.
    static const char* const keyword[] = {"POINT", "AREA", "LINE"};
    const std::string& file = store_.Extension.FileName;
    // The message reads "file, line N: "AREA": why", and the file part is dropped when the
    // extension has no file name.
    throw EModelError((file.empty() ? std::string() : file + ", ") + "line " + std::to_string(load_->Line) + ": \"" +
                      keyword[static_cast<int>(load_->Kind)] + "\": " + why);
  }

  // Column 3 of the node's row takes every vertical force placed by this file, summed with earlier
  // ones.
  void AddNodal(int32_t n, double F) { case_.NodalLoads(n, 3) = case_.NodalLoads(n, 3) + F; }

  // A force F at p: a force at a node is the node's, whichever bar holds
  // the node; on a bar it is a concentrated load on it, exact through its
  // fixed-end forces; in a cell it goes to the corners.
  void Force(double F, PlanePoint p, const std::string& what) {
    const DeckPlace place = LocateOnDeck(store_, p);
    switch (place.kind) {
      // Refuse never returns, so Off does not fall into the OnBar case.
      case DeckPlace::Off: Refuse(what + place.Why);
      case DeckPlace::OnBar: {
        const int32_t b = place.Bar;
        // A force exactly at either end of the bar goes to that end node as a nodal load rather
        // than a bar load at 0 or at Length.
        if (place.X == 0) return AddNodal(store_.BarStartNode[b], F);
        if (place.X == store_.BarRecord[b].Length) return AddNodal(store_.BarEndNode[b], F);
        BarLoad on;
        on.Kind = BarLoadKind::Point;
        on.Bar = b;
        // Equal values and From equal to To describe one concentrated force at X.
        on.Value1 = on.Value2 = F;
        on.From = on.To = place.X;
        on.Line = load_->Line;
        case_.BarLoads.push_back(on);
        return;
      }
      case DeckPlace::InCell:
        for (int k = 0; k < place.Count; ++k) AddNodal(place.Nodes[k], F * place.Weights[k]);
        return;
    }
  }

  // A force F at p inside cell k, whose corners take it.
  void InCell(int32_t k, double F, PlanePoint p) {
    const DeckCell& cell = deck_.Cells[k];
    // Four slots, which is enough only because Unfit has already refused cells of more than four
    // corners before any caller reaches here.
    double weights[4];
    CornerWeights(store_, cell, p, weights);
    for (std::size_t c = 0; c < cell.Corners.size(); ++c) AddNodal(cell.Corners[c], F * weights[c]);
  }

  std::vector<PlanePoint> Corners(const DeckCell& cell) const {
    std::vector<PlanePoint> corners;
    for (int32_t n : cell.Corners) corners.push_back(NodeAt(store_, n));
    return corners;
  }

  std::vector<PlanePoint> Boundary(const DeckCell& cell) const {
    std::vector<PlanePoint> boundary;
    for (int32_t n : cell.Nodes) boundary.push_back(NodeAt(store_, n));
    return boundary;
  }

  // Why cell k takes no load, or "".
  std::string Unfit(int32_t k) const {
    const DeckCell& cell = deck_.Cells[k];
    std::string nodes;
    for (int32_t n : cell.Corners) nodes += (nodes.empty() ? "" : ", ") + std::to_string(n);
    if (cell.Corners.size() > 4) {
      return "a cell of " + std::to_string(cell.Corners.size()) + " corners (nodes " + nodes +
             "); only cells of 3 or 4 corners take loads";
    }
    const std::vector<PlanePoint> c = Corners(cell);
    for (std::size_t i = 0; i < c.size(); ++i) {
      // Every corner must turn strictly left, so the corners must run counterclockwise with no
      // three collinear; a clockwise cell counts as not convex. For the square
      // (0,0),(1,0),(1,1),(0,1), the corner (1,0) gives 1 > 0. The negated test also refuses NaN.
      if (!(Cross(c[(i + c.size() - 1) % c.size()], c[i], c[(i + 1) % c.size()]) > 0)) {
        return "a cell that is not convex (nodes " + nodes + "); only convex cells take loads";
      }
    }
    return "";
  }

  // Whether the polygons overlap with some area: a vertex of one inside
  // the other, or edges that cross, or one on the other's outline whole.
  static bool Overlap(const std::vector<PlanePoint>& p, const std::vector<PlanePoint>& q) {
    for (PlanePoint v : p)
      if (Locate(q, v) == Where::Inside) return true;
    for (PlanePoint v : q)
      if (Locate(p, v) == Where::Inside) return true;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const PlanePoint a = p[i], b = p[(i + 1) % p.size()];
      for (std::size_t j = 0; j < q.size(); ++j) {
        const PlanePoint c = q[j], d = q[(j + 1) % q.size()];
        // Strict signs count only proper crossings; edges that merely touch or overlap along a
        // line are left to the other tests.
        if (Cross(a, b, c) * Cross(a, b, d) < 0 && Cross(c, d, a) * Cross(c, d, b) < 0) return true;
      }
    }
    // Catches polygons that overlap without any strictly inside vertex or proper crossing, such as
    // two equal cells.
    return Locate(q, AreaAndCentroid(p).centroid) == Where::Inside;
  }

  // The cells whose squares the box [x0, x1] × [y0, y1] touches, each once.
  std::vector<int32_t> CellsNear(double x0, double x1, double y0, double y1) const {
    std::vector<int32_t> cells;
    // Coordinates beyond the grid are clamped to its edge squares, so a box partly off the grid
    // still finds the cells along that edge.
    auto column = [&](double x) { return std::clamp(static_cast<int32_t>(std::floor((x - deck_.X0) / deck_.Square)), 0, deck_.Columns - 1); };
    auto row = [&](double y) { return std::clamp(static_cast<int32_t>(std::floor((y - deck_.Y0) / deck_.Square)), 0, deck_.Rows - 1); };
    for (int32_t c = column(x0); c <= column(x1); ++c) {
      for (int32_t r = row(y0); r <= row(y1); ++r) {
        // Squares are stored column by column, each column holding Rows entries.
        const auto& here = deck_.CellsBySquare[static_cast<std::size_t>(c) * deck_.Rows + r];
        cells.insert(cells.end(), here.begin(), here.end());
      }
    }
    std::sort(cells.begin(), cells.end());
    // A cell spanning several squares is listed in each of them, so duplicates are removed.
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
  }

  // Each cell's part of the polygon, a force at its centroid; the whole
  // deck cell by cell when there is no polygon.
  void Area(double q, const std::vector<PlanePoint>& polygon) {
    if (polygon.empty()) {
      // Cells are numbered from 1, and every cell must be fit, since the whole deck is loaded.
      for (int32_t k = 1; k <= deck_.Cells.Size(); ++k) {
        const std::string why = Unfit(k);
        if (!why.empty()) Refuse("the load over the whole deck covers " + why);
        const ClippedPart part = AreaAndCentroid(Boundary(deck_.Cells[k]));
        InCell(k, q * part.area, part.centroid);
      }
      return;
    }
    // With no grid columns there are no cells to clip against, so the polygon cannot stand on the
    // deck.
    if (deck_.Columns == 0) Refuse("the loaded polygon lies off the deck");
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (PlanePoint v : polygon) {
      x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    double covered = 0;
    for (int32_t k : CellsNear(x0, x1, y0, y1)) {
      const std::string why = Unfit(k);
      if (!why.empty()) {
        if (Overlap(polygon, Boundary(deck_.Cells[k]))) Refuse("the loaded polygon covers " + why);
        continue;
      }
      // The cell is convex and counterclockwise here, as Unfit allows, which ClipToConvex is
      // given. The clipped part's area times q, placed at its centroid, keeps both the resultant
      // and its moment.
      const ClippedPart part = AreaAndCentroid(ClipToConvex(polygon, Corners(deck_.Cells[k])));
      if (part.area == 0) continue;
      covered += part.area;
      InCell(k, q * part.area, part.centroid);
    }
    // What the cells did not take lies off the deck, or over a hole in it,
    // and would be lost.
    const double whole = AreaAndCentroid(polygon).area;
    // The allowance is relative to the polygon's area: with whole = 10 and covered = 9.99, the
    // 0.01 left over exceeds 1e-8, so the load is refused.
    if (whole - covered > 1e-9 * whole) {
      Refuse("the loaded polygon lies partly off the deck (" + LengthText(whole - covered) + " of its area " +
             LengthText(whole) + "); a load stands only on the deck's cells");
    }
  }

  // Where along bar b the point p stands, from its start node.
  double Along(int32_t b, PlanePoint p) const {
    const PlanePoint s = NodeAt(store_, store_.BarStartNode[b]), e = NodeAt(store_, store_.BarEndNode[b]);
    const double l2 = (e.x - s.x) * (e.x - s.x) + (e.y - s.y) * (e.y - s.y);
    // Projection onto the bar's chord, clamped to its ends, then scaled by the recorded Length.
    // For s=(0,0), e=(4,0), p=(1,3): t = 4/16 = 0.25, so the result is 0.25·Length.
    const double t = std::clamp(((p.x - s.x) * (e.x - s.x) + (p.y - s.y) * (e.y - s.y)) / l2, 0.0, 1.0);
    return t * store_.BarRecord[b].Length;
  }

  double FromLine(int32_t b, PlanePoint a, PlanePoint c) const {
    const double l = std::hypot(c.x - a.x, c.y - a.y);
    // Distance of node b, a node number rather than a point, from the infinite line through a and
    // c: the cross product divided by the length of a–c.
    return std::fabs(Cross(a, c, NodeAt(store_, b))) / l;
  }

  // Cut where it meets the deck's bars: each piece lies in one cell, or
  // along one bar, whose load it becomes.
  void Line(double q, PlanePoint a, PlanePoint b) {
    const std::string what = "the line load from " + PointText(a) + " to " + PointText(b);
    if (deck_.Columns == 0) Refuse(what + " runs off the deck");
    const double tol = deck_.Tolerance, length = std::hypot(b.x - a.x, b.y - a.y);
    auto param = [&](PlanePoint p) { return ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (length * length); };
    // Cut positions are parameters t along a→b, where 0 is a and 1 is b.
    std::vector<double> cuts = {0, 1};
    // The search box is widened by the tolerance, so bars lying just beside the line's extent are
    // still found.
    const int32_t c0 = std::clamp(static_cast<int32_t>(std::floor((std::min(a.x, b.x) - tol - deck_.X0) / deck_.Square)), 0, deck_.Columns - 1);
    const int32_t c1 = std::clamp(static_cast<int32_t>(std::floor((std::max(a.x, b.x) + tol - deck_.X0) / deck_.Square)), 0, deck_.Columns - 1);
    const int32_t r0 = std::clamp(static_cast<int32_t>(std::floor((std::min(a.y, b.y) - tol - deck_.Y0) / deck_.Square)), 0, deck_.Rows - 1);
    const int32_t r1 = std::clamp(static_cast<int32_t>(std::floor((std::max(a.y, b.y) + tol - deck_.Y0) / deck_.Square)), 0, deck_.Rows - 1);
    std::vector<int32_t> bars;
    for (int32_t c = c0; c <= c1; ++c) {
      for (int32_t r = r0; r <= r1; ++r) {
        const auto& here = deck_.BarsBySquare[static_cast<std::size_t>(c) * deck_.Rows + r];
        bars.insert(bars.end(), here.begin(), here.end());
      }
    }
    std::sort(bars.begin(), bars.end());
    bars.erase(std::unique(bars.begin(), bars.end()), bars.end());
    for (int32_t bar : bars) {
      const int32_t s = store_.BarStartNode[bar], e = store_.BarEndNode[bar];
      const PlanePoint ps = NodeAt(store_, s), pe = NodeAt(store_, e);
      // A bar lying along the line adds both its ends as cuts. These may fall outside [0, 1] and
      // are clamped below.
      if (FromLine(s, a, b) <= tol && FromLine(e, a, b) <= tol) {
        cuts.push_back(param(ps));
        cuts.push_back(param(pe));
      } else if (SegmentsMeet(a, b, ps, pe)) {
        const double ca = Cross(ps, pe, a), cb = Cross(ps, pe, b);
        // The signed distance varies linearly along a→b, so it is zero at ca/(ca−cb); for ca=2 and
        // cb=−6 that gives t=0.25. Equal values mean the line is parallel to the bar, which adds
        // no cut.
        if (ca != cb) cuts.push_back(ca / (ca - cb));
      }
    }
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t k = 1; k < cuts.size(); ++k) {
      const double t0 = std::max(cuts[k - 1], 0.0), t1 = std::min(cuts[k], 1.0);
      // Repeated or clamped cuts give empty pieces, which are skipped.
      if (!(t1 > t0)) continue;
      const PlanePoint p0 = Between(a, b, t0), p1 = Between(a, b, t1), mid = Between(a, b, (t0 + t1) / 2);
      // The midpoint decides the piece's place, since the cuts leave each piece within one cell or
      // along one bar.
      const DeckPlace place = LocateOnDeck(store_, mid);
      if (place.kind == DeckPlace::Off) Refuse(what + ", at " + PointText(mid) + ", " + place.Why);
      if (place.kind == DeckPlace::OnBar) {
        const int32_t bar = place.Bar;
        const PlanePoint ps = NodeAt(store_, store_.BarStartNode[bar]), pe = NodeAt(store_, store_.BarEndNode[bar]);
        const double l = std::hypot(pe.x - ps.x, pe.y - ps.y);
        // The cross product divided by the bar's length is a distance, so it is compared with
        // tol·l to avoid a division.
        const bool alongBar = std::fabs(Cross(ps, pe, p0)) <= tol * l && std::fabs(Cross(ps, pe, p1)) <= tol * l;
        if (alongBar) {
          const double x0 = Along(bar, p0), x1 = Along(bar, p1);
          if (x0 == x1) continue;
          BarLoad on;
          on.Kind = BarLoadKind::Uniform;
          on.Bar = bar;
          on.Value1 = on.Value2 = q;
          on.From = std::min(x0, x1);
          on.To = std::max(x0, x1);
          on.Line = load_->Line;
          case_.BarLoads.push_back(on);
          continue;
        }
      }
      // A piece in a cell, or one crossing a bar, becomes its total force at its middle, placed by
      // Force.
      Force(q * (length * (t1 - t0)), mid, what + ", at " + PointText(mid) + ", ");
    }
  }

  ModelStore& store_;
  const DeckSurface& deck_;
  LoadCase& case_;
  const DeckLoad* load_ = nullptr;
};

}  // namespace

void PlaceDeckLoads(ModelStore& store) {
  ModelExtension& x = store.Extension;
  // DeckLoadsPlaced makes a repeated call do nothing, so loads are not added to the cases twice.
  if (!x.Present || x.DeckLoadsPlaced) return;
  bool any = false;
  for (int32_t c = 1; c <= x.CaseCount(); ++c) any = any || !x.Cases[c].DeckLoads.empty();
  if (!any) return;
  // The deck is built only when some case has deck loads, and only if it has not been built
  // already.
  if (!store.Deck.Built) BuildDeckSurface(store);
  for (int32_t c = 1; c <= x.CaseCount(); ++c) {
    // A Placer is bound to a single case, so each case gets its own.
    Placer placer(store, x.Cases[c]);
    for (const DeckLoad& load : x.Cases[c].DeckLoads) placer.Place(load);
  }
  x.DeckLoadsPlaced = true;
}

}  // namespace lorvana
