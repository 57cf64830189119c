// The deck: the cells that the bars draw in the plane, where a load may
// stand anywhere. A force at a point on a bar is a concentrated load on
// that bar; inside a cell it goes to the cell's corners by the cell's
// shape functions (bilinear on a quadrilateral, skewed or not, linear on a
// triangle), which keeps its resultant and its moments about X and Y
// exact. A cell of more than four corners takes no load.
//
// Corners are the cell's nodes where its boundary turns: a node where two
// of its bars meet in a straight line is on an edge, not a corner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Extension.h"
#include "model/Tables.h"

namespace lorvana {

struct DeckCell {
  std::vector<int32_t> Corners;  // counterclockwise
  std::vector<int32_t> Nodes;    // every node on its boundary, counterclockwise
};

struct DeckSurface {
  bool Built = false;
  Table<DeckCell> Cells;
  // Which cells may hold a point: cells by the squares of a uniform
  // grid over the deck's extent, so that a point is found among a few.
  double X0 = 0, Y0 = 0, Square = 1;
  int32_t Columns = 0, Rows = 0;
  std::vector<std::vector<int32_t>> CellsBySquare;  // Columns × Rows, column after column
  std::vector<std::vector<int32_t>> BarsBySquare;   // the deck's bars, alike
  double Tolerance = 0;  // how far from a bar a point is on it: 1e-9 of the deck's extent
};

// Where a point stands on the deck and what a unit force there puts where.
struct DeckPlace {
  enum Kind { Off, OnBar, InCell } kind = Off;
  int32_t Bar = 0;     // OnBar: the bar, and X from its start node
  double X = 0;
  int32_t Cell = 0;    // InCell: the cell, and each corner's share
  int32_t Nodes[4] = {};
  double Weights[4] = {};
  int Count = 0;       // corners with a share: 3 or 4
  std::string Why;     // Off: why no load may stand there, for a message
};

struct ModelStore;

// Finds the cells that the deck's bars (Extension.DeckBars, or every bar)
// draw, the faces of their plane graph less the outside, and stores them
// in store.Deck. Bars that cross or overlap away from a common node end the
// run with an EModelError naming them (and DECK's line when it gave them).
void BuildDeckSurface(ModelStore& store);

// The place of p on the deck the store's Deck describes (BuildDeckSurface).
// A point at a node (within Tolerance) is OnBar on the lowest-numbered deck
// bar there, with X exactly 0 or exactly the bar's length, so that a load
// there can be the node's whichever bars meet at it.
DeckPlace LocateOnDeck(const ModelStore& store, PlanePoint p);

// The shares of the corners of a cell for a point inside it or on its
// boundary: 3 or 4 of them, adding up to 1, reproducing x and y.
void CornerWeights(const ModelStore& store, const DeckCell& cell, PlanePoint p, double (&weights)[4]);

}  // namespace lorvana
