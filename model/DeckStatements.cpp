/*
 * Reads the rest of POINT, AREA and LINE statements into DeckLoad values and checks the plane
 * polygons they name. ReadDeckLoad picks the fields by kind, taking coordinates through ReadPoint
 * and polygon vertices through ReadPolygon. An AREA polygon is then refused unless it has at least
 * 3 vertices, does not cross itself (CheckSimple) and has a nonzero area (TwiceArea). Every
 * refusal goes through the Statement.
 */
#include "model/DeckStatements.h"

#include "model/ExtensionRules.h"
#include "model/Polygon.h"

namespace lorvana {

PlanePoint ReadPoint(Statement& s, const std::string& what) {
  PlanePoint p;
  p.x = s.Real("the x coordinate of " + what);
  p.y = s.Real("the y coordinate of " + what);
  return p;
}

std::vector<PlanePoint> ReadPolygon(Statement& s) {
  std::vector<PlanePoint> polygon;
  while (!s.AtEnd()) polygon.push_back(ReadPoint(s, "vertex " + std::to_string(polygon.size() + 1)));
  return polygon;
}

void CheckSimple(Statement& s, const std::vector<PlanePoint>& p, const char* statement) {
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Edge i runs from vertex i to the next; the last edge closes back to vertex 0.
    const PlanePoint a = p[i], b = p[(i + 1) % n];
    for (std::size_t j = i + 1; j < n; ++j) {
      const PlanePoint c = p[j], d = p[(j + 1) % n];
      bool meet;
      // Edges i and i+1 share a vertex, and so do the first and last edges. In a triangle every
      // pair is a neighbouring pair, so only a fold-back is refused there.
      if (j == i + 1 || (i == 0 && j == n - 1)) {
        // Neighbouring edges share a vertex; they cross only when one
        // turns back along the other.
        const PlanePoint shared = j == i + 1 ? b : a;
        const PlanePoint u = j == i + 1 ? a : b, v = j == i + 1 ? d : c;
        const double cross = (u.x - shared.x) * (v.y - shared.y) - (u.y - shared.y) * (v.x - shared.x);
        const double dot = (u.x - shared.x) * (v.x - shared.x) + (u.y - shared.y) * (v.y - shared.y);
        // A fold-back is collinear with both far ends on one side, e.g. shared (0,0), u (1,0), v
        // (2,0): cross 0, dot 2.
        meet = cross == 0 && dot > 0;
      } else {
        meet = SegmentsMeet(a, b, c, d);
      }
      if (meet) {
        s.Refuse(statement, "the polygon crosses itself: edge " + std::to_string(i + 1) + " meets edge " +
                                std::to_string(j + 1));
      }
    }
  }
}

DeckLoad ReadDeckLoad(Statement& s, DeckLoadKind kind) {
  DeckLoad load;
  load.Kind = kind;
  load.Line = s.Line().number;
  switch (kind) {
    case DeckLoadKind::Point:
      load.Value = s.Real("the force p");
      load.A = ReadPoint(s, "the force");
      s.End();
      break;
    case DeckLoadKind::Area:
      load.Value = s.Real("the load per area q");
      // AREA with nothing after q leaves Polygon empty, which loads the whole deck.
      if (s.AtEnd()) break;
      if (!s.TakeKeyword("POLYGON")) s.Fail(s.Peek(), "is not POLYGON", "POLYGON and the loaded polygon's vertices");
      load.Polygon = ReadPolygon(s);
      if (load.Polygon.size() < 3) {
        s.Refuse("POLYGON", "a loaded polygon has at least 3 vertices; this one has " +
                                std::to_string(load.Polygon.size()));
      }
      CheckSimple(s, load.Polygon, "POLYGON");
      if (TwiceArea(load.Polygon) == 0) s.Refuse("POLYGON", "the loaded polygon has no area");
      break;
    case DeckLoadKind::Line:
      load.Value = s.Real("the load per length q");
      load.A = ReadPoint(s, "the line's start");
      load.B = ReadPoint(s, "the line's end");
      s.End();
      if (load.A.x == load.B.x && load.A.y == load.B.y) s.Refuse("LINE", "the loaded line has no length");
      break;
  }
  return load;
}

}  // namespace lorvana
