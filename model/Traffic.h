// Traffic: vehicles in lanes, placed where they do the most harm to each
// influence surface (LANE, VEHICLE, TRAFFIC in the model file's extension),
// and what the search found.
//
// Signs: a wheel load P and a lane's uniform load are positive DOWN, as
// traffic is written; an influence ordinate η is the result of a unit force
// down, so a wheel adds P·η. Distances along a lane run from its first
// point (x1, y1) to its second; across it, to the left of that direction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Extension.h"
#include "model/Tables.h"

namespace lorvana {

// A straight strip of the deck whose centre line runs from A to B. Width 0
// is a beam line: every wheel stands on the line whatever its offset
// across, so an axle's wheels act as one axle load.
struct TrafficLane {
  int32_t Number = 0;
  std::string Name;
  PlanePoint A, B;
  double Width = 0;
  int64_t Line = 0;
};

// A wheel at Dx along the lane and Dy across it from the vehicle's
// reference point, carrying P down.
struct Wheel {
  double Dx = 0, Dy = 0, P = 0;
};

// One arrangement of a vehicle's wheels. The footprint, when it has one
// (Length > 0), is the rectangle centred on the reference point that the
// lane's uniform load leaves free.
struct VehicleLayout {
  std::string Name;  // e.g. "truck 4.3 m"; empty for a vehicle of one layout
  std::vector<Wheel> Wheels;
  double FootprintLength = 0, FootprintWidth = 0;
};

// A vehicle: the worst of its layouts counts (the truck or the tandem, the
// rear spacing that does most harm); Surround is the pressure on the lane
// around its footprint, per area.
struct Vehicle {
  std::string Name;
  std::vector<VehicleLayout> Layouts;
  double Surround = 0;
  int64_t Line = 0;  // 0 for one of the library's
};

// The lane width a beam line's uniform load gathers from when the vehicle
// has no footprint to say it: the 3 m lane of every library model.
inline constexpr double NominalLaneWidth = 3;

// The finest step of a vehicle's positions: each is located on the deck,
// and a long lane at a finer one asks for millions.
inline constexpr double MinTrafficStep = 0.001;

// TRAFFIC n "name" VEHICLE "name" IN lanes [STEP s] [FACTOR f] [UDL q].
struct TrafficCase {
  int32_t Number = 0;
  std::string Name;
  std::string VehicleName;   // found once the library is at hand
  std::vector<int32_t> Lanes;
  double Step = 0.25;
  double Factor = 1;         // on the wheel loads, not on the lane's uniform load
  bool HasUdl = false;       // without UDL the vehicle's Surround
  double Udl = 0;            // per area; per length on a lane of width 0
  int64_t Line = 0;
  Vehicle Chosen;            // the vehicle named, once found (traffic/TrafficSearch.h)
};

// Where the vehicle stood for an extreme: lane, its reference point at S
// along the lane and Offset across it, travelling with the lane (+1) or
// against it (−1), in its layout Layout (from 0); and the effect there.
struct TrafficPosition {
  double Value = 0;
  int32_t Lane = 0;  // 0: no position put a wheel on the lane
  double S = 0, Offset = 0;
  int32_t Direction = 1;
  int32_t Layout = 0;
};

struct TrafficExtremes {
  TrafficPosition Max, Min;
};

// The model's traffic and, after the search, per case per influence
// surface its extremes: Results[c][s].
struct TrafficModel {
  Table<TrafficLane> Lanes;   // lane n is Lanes[n]
  std::vector<Vehicle> Vehicles;  // the file's own VEHICLE statements
  Table<TrafficCase> Cases;   // case n is Cases[n]
  Table<Table<TrafficExtremes>> Results;
  bool Present() const { return Cases.Size() > 0 || Lanes.Size() > 0; }
};

}  // namespace lorvana
