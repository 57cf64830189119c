// Plane geometry of the slab's polygons: where a point lies, whether two
// edges meet, and the area and centroid of a polygon clipped to a rectangle.
// Comparisons are exact: the grid lines run through the very coordinates
// the description gives.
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

// The part of a polygon inside the rectangle [x0, x1] × [y0, y1]: its area
// (never negative) and centroid. Area 0 when they do not overlap.
struct ClippedPart {
  double area = 0;
  SlabPoint centroid;
};
ClippedPart ClipToRectangle(const std::vector<SlabPoint>& polygon, double x0, double x1, double y0, double y1);

}  // namespace lorvana
