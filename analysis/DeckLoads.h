// The loads that stand on the deck (POINT, AREA, LINE), put on the grid.
#pragma once

#include "model/ModelStore.h"

namespace lorvana {

// Before the analysis, for every case with loads on the deck: builds the
// deck (BuildDeckSurface) and adds to the case's NodalLoads and BarLoads
// what each of its DeckLoads puts there. A force on a bar becomes a
// concentrated load on it, and a stretch of a line load along a bar a load
// along it; a force in a cell goes to its corners by CornerWeights; an
// area load is cut by the cells, each part a force at its centroid, and a
// line load alike, each piece a force at its middle. Resultants and their
// moments are kept exact. A load off the deck, or on a cell of more than
// four corners, ends the run with an EModelError naming its line.
void PlaceDeckLoads(ModelStore& store);

}  // namespace lorvana
