// Plane geometry of the slab's and the deck's polygons: where a point lies,
// whether two edges meet, and the area and centroid of a polygon clipped to
// a convex one. Comparisons are exact: the grid lines run through the very
// coordinates the description gives.
#pragma once

#include <vector>

#include "model/Slab.h"

namespace lorvana {

enum class Where { Outside, OnEdge, Inside };

// Where p lies with respect to the closed polygon (vertices in either order).
Where Locate(const std::vector<SlabPoint>& polygon, SlabPoint p);

// Whether the segments ab and cd have a point in common.
bool SegmentsMeet(SlabPoint a, SlabPoint b, SlabPoint c, SlabPoint d);

// Twice the signed area of the polygon: positive when its vertices run
// counterclockwise.
double TwiceArea(const std::vector<SlabPoint>& polygon);

// The area (never negative) and centroid of a polygon; area 0 when it
// encloses none.
struct ClippedPart {
  double area = 0;
  SlabPoint centroid;
};
ClippedPart AreaAndCentroid(const std::vector<SlabPoint>& polygon);

// The part of a polygon inside the convex polygon `clip` (counterclockwise),
// empty when they do not overlap. A concave polygon may come out with edges
// doubled back along a side of the clip: they enclose no area and move no
// centroid, but they are no polygon to write out (Tidy, ConvexPieces).
std::vector<SlabPoint> ClipToConvex(std::vector<SlabPoint> polygon, const std::vector<SlabPoint>& clip);

// The polygon without repeated vertices, nor vertices in line with their
// neighbours.
std::vector<SlabPoint> Tidy(std::vector<SlabPoint> polygon);

// Convex polygons, counterclockwise, that make up a simple polygon: the
// polygon itself when convex, else triangles cut off it one ear at a time.
std::vector<std::vector<SlabPoint>> ConvexPieces(std::vector<SlabPoint> polygon);

}  // namespace lorvana
