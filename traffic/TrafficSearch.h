// Traffic cases searched over the influence surfaces (TRAFFIC): the vehicle
// at every position along each of its lanes, in both directions and across
// the lane where it is narrower than the lane, and the lane's uniform load
// where it adds to the result, off the vehicle's footprint.
#pragma once

#include "model/ModelStore.h"

namespace lorvana {

// Once the deck is built, before the analysis: finds each case's vehicle
// (the file's own VEHICLE of that name, else the library's) and checks
// that every lane lies on the deck. Either failing ends the run with an
// EModelError naming the line and the token.
void PrepareTraffic(ModelStore& store);

// After the influence surfaces: each case's greatest and least effect on
// each surface and where the vehicle stood, into store.Traffic.Results.
//
// The effect of a position is FACTOR · Σ P·η(wheel) plus q·∫η over the
// lane outside the footprint, where q·η adds to it (the positive parts of
// η for the greatest, the negative for the least, with q down positive).
// Each wheel's place on the deck is located once for every surface.
void SearchTraffic(ModelStore& store);

}  // namespace lorvana
