// The influence surfaces the model file's extension asks for (INFLUENCE):
// for each, the value of its result when a unit force acts downward (−Z)
// at a point of the deck and nothing else loads the grid, at every node and
// along every bar.
//
// A surface is worked out from one solve, by the reciprocal theorem: a
// result R = g·u + (what a load on the result's own bar, or at its own
// node, adds directly), so the ordinate of a unit force whose equivalent
// nodal loads are f is z·f plus that direct part, z = K⁻¹·g the
// displacements under the "adjoint load" g. z is kept, so that the
// ordinate anywhere on the deck can be had later (OrdinateAt in
// analysis/Influence.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/Tables.h"

namespace lorvana {

// One ordinate along a bar: the value of the result for the unit force at
// distance X from the bar's start node. Where the result itself jumps
// under the force (the shear at its own point), the bar has two ordinates
// at that X: the value with the force there, which the results along bars
// give (they read a point with a force on it as after the force, so it is
// also the limit as the force comes from the start's side), then the limit
// as the force comes from the end's side; at the bar's end, the first
// alone.
struct InfluenceOrdinate {
  double X = 0;
  double Value = 0;
};

// Where an extreme ordinate is: at a node (Bar 0), or on a bar at X from
// its start node; Point is that place in the plane.
struct InfluencePlace {
  double Value = 0;
  int32_t Node = 0;
  int32_t Bar = 0;
  double X = 0;
  double PointX = 0, PointY = 0;
};

struct InfluenceSurface {
  int32_t Number = 0;
  std::string Name;
  Table<double> Adjoint;   // equations: z = K⁻¹·g, in the file's numbering
  Table<double> AtNodes;   // per node: the unit force at the node
  // Along each bar: its equal divisions (the extension's STATIONS), and on
  // the result's own bar its point, in increasing X, ends included. Bar
  // after bar in one table, bar b's from Along[First[b]] to before
  // Along[First[b + 1]] (OnBar): a surface's ordinates are most of its
  // memory, and thousands of surfaces ask for them at once.
  std::vector<InfluenceOrdinate> Along;
  std::vector<int64_t> First;  // indexed 1 … bars + 1; entry 0 unused
  std::span<const InfluenceOrdinate> OnBar(int32_t b) const {
    return {Along.data() + First[static_cast<std::size_t>(b)], Along.data() + First[static_cast<std::size_t>(b) + 1]};
  }
  // The largest and the least ordinate over the nodes and the stations;
  // ties go to the first node, then the first bar and station.
  InfluencePlace Max, Min;
};

}  // namespace lorvana
