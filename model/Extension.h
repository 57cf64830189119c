// What a model file may carry after its seven positional blocks: load cases
// with loads at nodes and along bars, settlements, springs, bar end
// releases, stiffness modifiers and combinations; and, on the results side,
// the results of every case and combination.
//
// A file without the extension leaves Present false, and the run goes down
// the path of the positional model alone. With it, the store's own result
// tables (Displacements, EndForces, Reactions, Equilibrium, AppliedLoads)
// hold case 1, as they would for a file whose block 6 carried case 1's
// nodal loads.
//
// Signs: loads along bars act along global Z (up is positive, gravity is
// negative); a couple MOMENT acts about the bar's local y axis, a torque
// about its local x axis. Distances along a bar are measured from its start
// node. Every table is indexed from 1, like the rest of the store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Tables.h"

namespace lorvana {

enum class BarLoadKind {
  Uniform,      // q per length over [From, To]
  Linear,       // q1 at From to q2 at To, per length
  Point,        // a force p at From (= To)
  Moment,       // a couple m about local y at From (= To)
  TorqueAlong,  // a torque t per length about local x over [From, To]
  Torque,       // a torque t about local x at From (= To)
  Temperature,  // dt = bottom face minus top face, over the section's depth
};

struct BarLoad {
  BarLoadKind Kind = BarLoadKind::Uniform;
  int32_t Bar = 0;
  double Value1 = 0;  // q, q1, p, m, t, or dt
  double Value2 = 0;  // q2 for Linear; equal to Value1 for Uniform and TorqueAlong
  double From = 0;    // start of the loaded stretch, or the position of a concentrated load
  double To = 0;      // end of the loaded stretch; equal to From for a concentrated load
  double Depth = 0;   // Temperature: the section's depth
  double Alpha = 0;   // Temperature: the coefficient of thermal expansion
  int64_t Line = 0;   // the line of the model file that gave it, for messages
};

// A point of the plane of the grid.
struct PlanePoint {
  double x = 0, y = 0;
};

// A load placed by where it stands on the deck rather than on a node or a
// bar: a force at a point, a pressure over the deck or over a polygon, a
// load per length along a segment. Up is positive, as for every load.
enum class DeckLoadKind { Point, Area, Line };

struct DeckLoad {
  DeckLoadKind Kind = DeckLoadKind::Point;
  double Value = 0;                 // Point: the force; Area: per area; Line: per length
  std::vector<PlanePoint> Polygon;  // Area: the loaded polygon, empty for the whole deck
  PlanePoint A, B;                  // Point: at A; Line: from A to B
  int64_t Line = 0;                 // the line of the file that gave it, for messages
};

// One load case. Case 1 holds the nodal loads of block 6 together with the
// load statements before the first CASE.
struct LoadCase {
  int32_t Number = 0;
  std::string Name;             // as written between the quotes; may be empty
  Matrix NodalLoads;             // nodes × 3: moment about X, moment about Y, force along Z
  std::vector<BarLoad> BarLoads; // in the order of the file
  // Loads placed on the deck, in the order of the file. Before the
  // analysis, PlaceDeckLoads adds what each puts on the nodes to NodalLoads
  // and what falls on a bar to BarLoads; they stay here for the outputs.
  std::vector<DeckLoad> DeckLoads;
  // Prescribed displacements of fixed degrees of freedom, nodes × 3 like
  // NodalLoads. A degree of freedom without a SETTLE statement has 0.
  Matrix Settlements;
  bool HasSettlements = false;
};

struct CombinationTerm {
  int32_t Case = 0;
  double Factor = 0;
};

// A combination: the listed cases times their factors, added in the order
// listed.
struct Combination {
  int32_t Number = 0;
  std::string Name;
  std::vector<CombinationTerm> Terms;
};

// The ends of a bar whose actions are released. Indexed like the bar's end
// forces: 1 torsion and 2 bending at the start, 4 and 5 at the end
// (3 and 6, the shears, are never released).
struct BarRelease {
  bool Released[7] = {};
  bool Any() const { return Released[1] || Released[2] || Released[4] || Released[5]; }
};

// Factors on a bar's flexural and torsional rigidity. A later MODIFY of the
// same bar replaces an earlier one.
struct BarModifier {
  double EI = 1;
  double GJ = 1;
};

// The most divisions STATIONS may ask for along every bar.
inline constexpr int32_t MaxStations = 1000;

// The result whose influence surface INFLUENCE asks for: its value for a
// unit force downward (−Z) at each point of the deck.
enum class InfluenceKind {
  AlongBar,      // BAR b MOMENT|SHEAR|TORSION AT a: as the results along bars give it
  BarEnd,        // BAR b START|END TORSION|BENDING|SHEAR: an end force as the report gives it
  Displacement,  // NODE n RX|RY|W
  Reaction,      // REACTION n RX|RY|W: a support's reaction or a spring's force
};

enum class AlongQuantity { Moment, Shear, Torsion };

struct InfluenceRequest {
  int32_t Number = 0;
  std::string Name;
  InfluenceKind Kind = InfluenceKind::Displacement;
  int32_t Target = 0;  // the bar (AlongBar, BarEnd) or the node
  // AlongBar: the quantity; BarEnd: the end force's index 1 … 6 (torsion,
  // bending, shear at the start, then at the end); Displacement and
  // Reaction: the degree of freedom 1 … 3 (RX, RY, W).
  AlongQuantity Quantity = AlongQuantity::Moment;
  int32_t Component = 0;
  double At = 0;       // AlongBar: the distance from the bar's start node
  int64_t Line = 0;
};

struct ModelExtension {
  bool Present = false;     // the file has a *LORVANA 1 line after block 7
  int64_t FirstLine = 0;    // the line of *LORVANA 1
  std::string ForceUnit;    // names only; nothing is converted. Empty when not given
  std::string LengthUnit;
  Table<LoadCase> Cases;               // case c is Cases[c]; case 1 always exists
  Table<Combination> Combinations;     // combination n is Combinations[n]
  // Springs on free degrees of freedom, nodes × 3 like the loads; 0 where
  // there is none. Several SPRING statements on one degree of freedom add
  // up, as springs side by side do.
  Matrix Springs;
  bool HasSprings = false;
  Table<BarRelease> Releases;    // per bar; sized only when the file has a RELEASE
  Table<BarModifier> Modifiers;  // per bar; sized only when the file has a MODIFY
  int32_t Stations = 10;         // divisions along every bar for the results along bars
  // The bars whose cells make the deck (DECK): empty for every bar.
  std::vector<int32_t> DeckBars;
  // Set once PlaceDeckLoads has put the deck's loads on the nodes and bars,
  // so that a second analysis of the same store does not add them again.
  bool DeckLoadsPlaced = false;
  int64_t DeckLine = 0;          // the line of DECK, 0 without one
  // The file whose lines the loads' Line numbers count, for the messages
  // of what is found only once the loads are placed; "" when built in memory.
  std::string FileName;
  Table<InfluenceRequest> Influences;  // surface n is Influences[n]

  int32_t CaseCount() const { return static_cast<int32_t>(Cases.Size()); }
  int32_t CombinationCount() const { return static_cast<int32_t>(Combinations.Size()); }
  bool HasReleases() const { return Releases.Size() > 0; }
  bool HasModifiers() const { return Modifiers.Size() > 0; }
};

}  // namespace lorvana
