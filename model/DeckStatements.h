// The loads that stand anywhere on the deck, as the model file's extension
// and the slab description both write them: POINT p x y, AREA q [POLYGON
// x1 y1 x2 y2 ...] and LINE q x1 y1 x2 y2; and the plane polygons they and
// the slab's outline are given by.
#pragma once

#include <vector>

#include "model/Extension.h"
#include "model/ExtensionStatement.h"

namespace lorvana {

// x y, the coordinates of `what`.
PlanePoint ReadPoint(Statement& s, const std::string& what);

// x1 y1 x2 y2 ... to the end of the line.
std::vector<PlanePoint> ReadPolygon(Statement& s);

// Refuses a polygon that crosses itself, naming `statement` and the two
// edges that meet.
void CheckSimple(Statement& s, const std::vector<PlanePoint>& polygon, const char* statement);

// The rest of a POINT, AREA or LINE statement. A loaded polygon has at
// least 3 vertices, does not cross itself and has an area; a loaded line
// has a length.
DeckLoad ReadDeckLoad(Statement& s, DeckLoadKind kind);

}  // namespace lorvana
