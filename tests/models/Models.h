// Grillage models made up in code, for the tests and the benchmarks.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/ModelStore.h"

namespace lorvana::test {

struct NodeSpec {
  double x, y;
  std::array<double, 3> load;  // moment about X, moment about Y, force along Z
  std::array<double, 3> code;  // restraint codes: 0 fixes
};

struct BarSpec {
  int32_t i, j, property;
};

struct Model {
  std::vector<SectionRecord> sections;
  std::vector<NodeSpec> nodes;
  std::vector<BarSpec> bars;
};

inline const std::array<double, 3> Free = {1, 1, 1};
inline const std::array<double, 3> Fixed = {0, 0, 0};
inline const std::array<double, 3> NoLoad = {0, 0, 0};

// Fills the store as the reader would, bar geometry included.
void Load(ModelStore& store, const Model& model);
ModelStore Loaded(const Model& model);

// The model as a model file.
std::string ModelText(const Model& model);

// A floor of panelsX × panelsY panels: girders every 2.5 along Y, secondary
// beams every 3 along X, the edge nodes held against translation and every
// inner node loaded by a force down. Nodes are numbered row by row, or in
// an order shuffled with `seed` (a ragged, nearly full envelope) when the
// seed is not 0.
Model FloorGrid(int panelsX, int panelsY, uint32_t seed = 0);

// A bridge deck: `girders` girders along X, `spacingAcross` apart, of
// `nodesAlong` nodes `spacingAlong` apart (section 1), a diaphragm across
// at every node (section 2), the end nodes of every girder on supports
// that hold W. Nodes are numbered across the deck, so that the matrix's
// band is a row of nodes wide; the girders' bars come first.
Model BridgeDeck(int girders, int nodesAlong, double spacingAlong, double spacingAcross);

// A real as text that reads back to the same bits.
std::string ExactText(double value);

// A grillage of up to maxPanels × maxPanels panels with everything a real
// model can hold: skew bars entered either way, rows of nodes left out
// (irregular outlines), nodes numbered in a scrambled order, missing bars,
// several sections (some without torsional stiffness, now and then one so
// soft or so stiff that the elimination leaves the range of doubles),
// −0 loads and restraint codes, and now and then a node that nothing holds.
Model RandomGrillage(std::mt19937& random, int maxPanels);

}  // namespace lorvana::test
