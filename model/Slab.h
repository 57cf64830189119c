// A slab as its description gives it (outline, thickness, supports, beams,
// loads), the grid the mesher makes of it, and its results per unit width.
//
// Lengths, forces and moments are in the description's units; nothing is
// converted. Loads act along global Z: up is positive, gravity negative.
// Every table is indexed from 1, like the rest of the store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/AlongBars.h"
#include "model/Extension.h"
#include "model/Tables.h"

namespace lorvana {

using SlabPoint = PlanePoint;

enum class EdgeSupport { Simple, Fixed, Free };

// A line support inside the slab, parallel to X or Y.
struct SlabWall {
  SlabPoint a, b;
  bool fixed = false;  // the rotations held as well as the deflection
  int64_t line = 0;
};

enum class ColumnSupport { Pinned, Fixed, Spring };

struct SlabColumn {
  SlabPoint at;
  ColumnSupport support = ColumnSupport::Pinned;
  double spring[4] = {};  // Spring: stiffness on rotation about X, about Y, translation along Z (0: none)
  int64_t line = 0;
};

// A beam under the slab along a line parallel to X or Y. Depth is the
// beam's whole depth, the slab's thickness included.
struct SlabBeam {
  SlabPoint a, b;
  double width = 0, depth = 0;
  int64_t line = 0;
};

enum class SlabLoadKind { SelfWeight, Area, Line, Point };

struct SlabLoad {
  SlabLoadKind kind = SlabLoadKind::Area;
  double value = 0;               // SelfWeight: the factor; Area: q per area; Line: q per length; Point: the force
  std::vector<SlabPoint> polygon; // Area: the loaded polygon, empty for the whole slab
  SlabPoint a, b;                 // Line: from a to b; Point: at a
  int64_t line = 0;
};

struct SlabCase {
  int32_t Number = 0;
  std::string Name;
  std::vector<SlabLoad> Loads;  // in the order of the description
};

struct SlabDescription {
  std::string FileName;
  std::string ForceUnit, LengthUnit;  // names only; empty when not given
  double E = 0, Nu = 0, Weight = 0;   // Weight: per volume, for SELFWEIGHT
  double Thickness = 0;
  double SpacingX = 0, SpacingY = 0;
  double Torsion = 1;                 // factor on the torsion constant of every bar
  std::vector<SlabPoint> Outline;
  std::vector<EdgeSupport> Edges;     // edge k runs from vertex k to the next, from 0 here
  std::vector<std::vector<SlabPoint>> Openings;
  std::vector<int64_t> OpeningLines;  // the line of the description where each opening is
  std::vector<SlabWall> Walls;
  std::vector<SlabColumn> Columns;
  std::vector<SlabBeam> Beams;
  Table<SlabCase> Cases;              // case c is Cases[c]; case 1 always exists
  Table<Combination> Combinations;
};

// What each grid node and bar of the generated model stands for.
enum class Direction { X, Y };

struct SlabBar {
  Direction direction = Direction::X;
  double width = 0;   // the width of slab the bar stands for
  int32_t beam = 0;   // the beam it carries (from 1), 0 for a slab strip alone
  double overlap = 0; // a beam's bar: the width of its flange over the strips beside it
};

struct SlabNode {
  int32_t column = 0;  // the column under it (from 1), 0 for none
  int32_t wall = 0;    // the first wall through it (from 1), 0 for none
  int32_t edge = 0;    // the first supported outline edge through it (from 1), 0 for none
};

// The part of a held node's reaction that one support takes. Where several
// supports hold a node (a column on a wall, two walls or edges meeting),
// each takes its tributary length there, half of each of its own segments
// of the grid that meet at the node; where one of them is a column, they
// meet at a point and take equal parts.
enum class SupportKind { Edge, Wall, Column };

struct SupportShare {
  int32_t node = 0;
  SupportKind kind = SupportKind::Edge;
  int32_t index = 0;    // the edge, wall or column (from 1)
  double fraction = 0;  // of the node's reaction; a node's fractions add up to 1
};

struct SlabGrid {
  std::vector<double> X, Y;  // the grid lines, in increasing order
  int32_t Cells = 0;         // cells of the grid inside the slab
  Table<SlabBar> Bars;       // per bar of the model
  Table<SlabNode> Nodes;     // per node of the model
  Table<int32_t> Line;       // per node: its grid line along X (index into X)
  Table<int32_t> Row;        // per node: its grid line along Y (index into Y)
  std::vector<SupportShare> Shares;  // every held node's supports, in the order of the nodes
};

// The results per unit width at every node, for one case or combination.
// w is the deflection along Z; mx the bending moment per width of the bars
// along X (sagging, tension on the −Z face, positive), my of those along Y;
// mxy the twisting moment per width. Indexed by node.
struct SlabExtreme {
  double value = 0;
  int32_t node = 0;
};

// A beam's results along it, at the stations of its bars, s from its end
// of least X (or Y). Moment is the T's over the effective flange: its
// bar's and the strips' beside it that the flange overlaps (the slab's
// moment per width beside the beam times that width); BarMoment, Shear
// and Torsion are the beam's bar's, signs as along bars.
struct SlabBeamStation {
  double s = 0;
  double Moment = 0, BarMoment = 0, Shear = 0, Torsion = 0;
};

struct SlabBeamResults {
  std::vector<SlabBeamStation> Stations;
  StationExtreme MaxMoment, MinMoment, Shear, Torsion;  // X: their s
};

struct SlabResults {
  int32_t Number = 0;
  std::string Name;
  Table<double> W, Mx, My, Mxy;
  SlabExtreme MaxW, MinW, MaxMx, MinMx, MaxMy, MinMy;
  // Reactions along Z: per wall and per column (from 1), and per outline
  // edge (from 1, the supported ones); a node on several supports shares
  // its reaction among them as SupportShare says.
  std::vector<double> WallForce, ColumnForce, EdgeForce;
  std::vector<SlabBeamResults> Beams;  // per beam (from 1); empty without the results along bars
};

struct SlabModel {
  bool Present = false;
  SlabDescription Description;
  SlabGrid Grid;
  Table<SlabResults> CaseResults;
  Table<SlabResults> CombinationResults;
};

}  // namespace lorvana
