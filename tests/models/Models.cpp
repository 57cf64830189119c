/*
 * Builds grillage test models in code, copies them into a ModelStore and writes them out as
 * model-file text. The generators BridgeDeck, FloorGrid and RandomGrillage each fill a Model whose
 * bars name nodes by 1-based numbers, with node k stored at index k − 1. Load then copies that
 * Model into the store's 1-based arrays and derives each bar's geometry from the node coordinates.
 * ModelText turns the same Model into text, printing every real with 17 significant digits.
 */
#include "tests/models/Models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/ReadModel.h"

namespace lorvana::test {

// Nodes are copied before bars because each bar's record is computed from its end nodes'
// coordinates. Every bar.i, bar.j and property must therefore already lie in 1..NodeCount and
// 1..PropertyCount.
void Load(ModelStore& store, const Model& model) {
  store.PropertyCount = static_cast<int32_t>(model.sections.size());
  store.NodeCount = static_cast<int32_t>(model.nodes.size());
  store.BarCount = static_cast<int32_t>(model.bars.size());
  store.SectionProperty.Resize(store.PropertyCount);
  for (int32_t p = 1; p <= store.PropertyCount; ++p) store.SectionProperty[p] = model.sections[p - 1];
  store.NodeX.Resize(store.NodeCount);
  store.NodeY.Resize(store.NodeCount);
  store.NodalLoads.Resize(store.NodeCount, 3);
  store.NodalRestraints.Resize(store.NodeCount, 3);
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const NodeSpec& node = model.nodes[n - 1];
    store.NodeX[n] = node.x;
    store.NodeY[n] = node.y;
    for (int k = 1; k <= 3; ++k) {
      store.NodalLoads(n, k) = node.load[k - 1];
      store.NodalRestraints(n, k) = node.code[k - 1];
    }
  }
  store.BarStartNode.Resize(store.BarCount);
  store.BarEndNode.Resize(store.BarCount);
  store.BarRecord.Resize(store.BarCount);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const BarSpec& bar = model.bars[b - 1];
    store.BarStartNode[b] = bar.i;
    store.BarEndNode[b] = bar.j;
    // Coordinates are read back from the store, not from the Model, so they are exactly the values
    // a later reader of the store sees.
    const double xi = store.NodeX[bar.i], yi = store.NodeY[bar.i];
    const double xj = store.NodeX[bar.j], yj = store.NodeY[bar.j];
    const double length = BarLength(xi, yi, xj, yj);
    // The two direction components are the projections on X and Y divided by the length BarLength
    // returns. For ends (0, 0) and (3, 4) with a length of 5, they are 0.6 and 0.8.
    store.BarRecord[b] = BarData{bar.property, (xj - xi) / length, (yj - yi) / length, length};
  }
}

ModelStore Loaded(const Model& model) {
  ModelStore store;
  Load(store, model);
  return store;
}

// Writes the sections first, then the node and bar counts, coordinates, bar ends and sections,
// loads and codes. Every list is in the Model's own order, so node k is the k-th coordinate line.
std::string ModelText(const Model& model) {
  std::string text;
  char line[200];
  // Each formatted line is at most four 17-digit reals, well inside the 200-character buffer, so
  // snprintf never cuts one short.
  auto add = [&](const char* format, auto... values) {
    std::snprintf(line, sizeof line, format, values...);
    text += line;
  };
  add("%zu\n", model.sections.size());
  for (const SectionRecord& s : model.sections) add("%.17g %.17g %.17g %.17g\n", s.p1, s.p2, s.p3, s.p4);
  add("%zu %zu\n", model.nodes.size(), model.bars.size());
  for (const NodeSpec& n : model.nodes) add("%.17g %.17g\n", n.x, n.y);
  for (const BarSpec& b : model.bars) add("%d %d %d\n", b.i, b.j, b.property);
  for (const NodeSpec& n : model.nodes) add("%.17g %.17g %.17g\n", n.load[0], n.load[1], n.load[2]);
  for (const NodeSpec& n : model.nodes) add("%.17g %.17g %.17g\n", n.code[0], n.code[1], n.code[2]);
  return text;
}

// Node (i, j), the i-th station along X on girder j, gets number i·girders + j + 1. With 3
// girders, station 1 of girder 0 is node 4, so neighbours along a girder differ by `girders`. End
// stations get codes {1, 1, 0}, which fix only the third freedom.
Model BridgeDeck(int girders, int nodesAlong, double spacingAlong, double spacingAcross) {
  Model model;
  model.sections = {{3.0e7, 0.08, 1.2e7, 0.01}, {3.0e7, 0.01, 1.2e7, 0.002}};
  for (int i = 0; i < nodesAlong; ++i) {
    const bool support = i == 0 || i == nodesAlong - 1;
    for (int j = 0; j < girders; ++j) {
      model.nodes.push_back({spacingAlong * i, spacingAcross * j, NoLoad, support ? std::array<double, 3>{1, 1, 0} : Free});
    }
  }
  // Numbering across the deck means a girder bar joins nodes `girders` apart and a diaphragm bar
  // joins consecutive numbers.
  auto node = [girders](int i, int j) { return i * girders + j + 1; };
  for (int j = 0; j < girders; ++j) {
    for (int i = 0; i + 1 < nodesAlong; ++i) model.bars.push_back({node(i, j), node(i + 1, j), 1});
  }
  for (int i = 0; i < nodesAlong; ++i) {
    for (int j = 0; j + 1 < girders; ++j) model.bars.push_back({node(i, j), node(i, j + 1), 2});
  }
  return model;
}

// Seventeen significant digits are enough for any double to read back to the same bits. The
// longest such text, sign and exponent included, fits in 40 characters.
std::string ExactText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// number[row·columns + col] is the node number of that grid point. It is the identity unless seed
// is non-zero, in which case mt19937 with that seed shuffles it. With panelsX = 2 and no shuffle,
// point (row 1, col 0) is node 4.
Model FloorGrid(int panelsX, int panelsY, uint32_t seed) {
  const int32_t columns = panelsX + 1, rows = panelsY + 1;
  std::vector<int32_t> number(static_cast<std::size_t>(columns * rows));
  for (std::size_t k = 0; k < number.size(); ++k) number[k] = static_cast<int32_t>(k + 1);
  if (seed != 0) {
    std::mt19937 random(seed);
    std::shuffle(number.begin(), number.end(), random);
  }
  Model model;
  model.sections = {{2.5e7, 0.0125, 1.04e7, 0.0080}, {2.5e7, 0.0026, 1.04e7, 0.0018}};
  model.nodes.resize(number.size());
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t col = 0; col < columns; ++col) {
      const bool edge = row == 0 || col == 0 || row == panelsY || col == panelsX;
      // Nodes are stored at their number's index, so a shuffle changes the order of the node list,
      // not the grid.
      NodeSpec& node = model.nodes[number[row * columns + col] - 1];
      node = {3.0 * col, 2.5 * row, NoLoad, Free};
      // Edge nodes fix only the third freedom (code 0), while every inner node carries a third
      // load component of −10.
      if (edge) node.code[2] = 0;
      else node.load[2] = -10;
    }
  }
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t col = 0; col < columns; ++col) {
      const int32_t here = number[row * columns + col];
      // Bars along X use section 2 and bars along Y use section 1; each joins the node numbers of
      // neighbouring grid points.
      if (col < panelsX) model.bars.push_back({here, number[row * columns + col + 1], 2});
      if (row < panelsY) model.bars.push_back({here, number[(row + 1) * columns + col], 1});
    }
  }
  return model;
}

// Draws nx and ny in 1..maxPanels with random() % maxPanels, so maxPanels must be positive.
Model RandomGrillage(std::mt19937& random, int maxPanels) {
  auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
  auto chance = [&](double p) { return uniform(0, 1) < p; };
  const int nx = 1 + static_cast<int>(random() % maxPanels), ny = 1 + static_cast<int>(random() % maxPanels);
  Model model;
  const int sections = 1 + static_cast<int>(random() % 4);
  for (int p = 0; p < sections; ++p) {
    model.sections.push_back({uniform(1e7, 3e7), uniform(1e-4, 1e-2), uniform(5e6, 1.5e7),
                              chance(0.2) ? 0.0 : uniform(1e-4, 1e-2)});
  }
  // In about 8% of models the last section, which may be the only one, gets every property at
  // 1e-160.
  if (chance(0.08)) model.sections.back() = {1e-160, 1e-160, 1e-160, 1e-160};
  // Nodes off the grid lines, or so nearly on them that a bar without
  // torsional stiffness leaves the rotation along it all but free.
  double jitter = chance(0.25) ? 1e-9 : 0.5;
  if (chance(0.1)) {
    // Bending stiffness near the largest double; with a rotation all but
    // free, the elimination's multipliers grow until a product overflows.
    const double huge = std::pow(10.0, uniform(296, 306));
    const bool torsionFree = chance(0.6);
    model.sections.back() = {huge, 1, torsionFree ? 0.0 : huge, 1};
    if (torsionFree && chance(0.7)) jitter = 1e-9;
  }

  // Grid points, less a corner cut away now and then.
  const int cutX = chance(0.3) ? static_cast<int>(random() % (nx + 1)) : nx + 1;
  const int cutY = chance(0.3) ? static_cast<int>(random() % (ny + 1)) : ny + 1;
  auto present = [&](int row, int col) { return row <= ny && col <= nx && !(row >= cutY && col >= cutX); };
  // Zero marks a grid point that is left out; present points are numbered 1..count row by row.
  std::vector<int32_t> number((nx + 1) * (ny + 1), 0);
  int32_t count = 0;
  for (int row = 0; row <= ny; ++row) {
    for (int col = 0; col <= nx; ++col) {
      if (present(row, col)) number[row * (nx + 1) + col] = ++count;
    }
  }
  if (chance(0.6)) {
    std::vector<int32_t> order(count);
    for (int32_t k = 0; k < count; ++k) order[k] = k + 1;
    std::shuffle(order.begin(), order.end(), random);
    // The shuffle relabels present points through a permutation of 1..count and keeps the zeros,
    // so numbers stay dense.
    for (int32_t& n : number) n = n ? order[n - 1] : 0;
  }

  auto values = [&](std::array<double, 5> choices) {
    std::array<double, 3> v;
    // Each of the three components is drawn independently from the five choices. The two uniform()
    // calls in the argument list run once per call of values, so a node's components share those
    // two numbers.
    for (double& x : v) x = choices[random() % choices.size()];
    return v;
  };
  model.nodes.resize(count);
  for (int row = 0; row <= ny; ++row) {
    for (int col = 0; col <= nx; ++col) {
      if (!present(row, col)) continue;
      NodeSpec& node = model.nodes[number[row * (nx + 1) + col] - 1];
      node.x = 3.0 * col + uniform(-jitter, jitter);
      node.y = 2.5 * row + uniform(-jitter, jitter);
      node.load = values({0.0, -0.0, uniform(-50, 50), uniform(-5, 5), -0.0});
      // About 60% of nodes are free. The rest draw each code from 0, −0, 1, −1 and 0.5.
      node.code = chance(0.6) ? Free : values({0.0, -0.0, 1.0, -1.0, 0.5});
    }
  }
  for (int row = 0; row <= ny; ++row) {
    for (int col = 0; col <= nx; ++col) {
      if (!present(row, col)) continue;
      const int32_t here = number[row * (nx + 1) + col];
      auto add = [&](int r, int c) {
        // A neighbour that is cut away gets no bar, and about 8% of the remaining bars are dropped
        // at random.
        if (!present(r, c) || chance(0.08)) return;
        const int32_t there = number[r * (nx + 1) + c];
        const int32_t property = 1 + static_cast<int32_t>(random() % model.sections.size());
        // Either end order is equally likely, so bars point both ways along a grid line.
        model.bars.push_back(chance(0.5) ? BarSpec{here, there, property} : BarSpec{there, here, property});
      };
      add(row, col + 1);
      add(row + 1, col);
      if (chance(0.15)) add(row + 1, col + 1);
    }
  }
  // Corners held so that most models can be solved.
  for (int32_t corner : {number[0], number[nx], number[ny * (nx + 1)], number[ny * (nx + 1) + nx]}) {
    if (corner) model.nodes[corner - 1].code = Fixed;
  }
  // The extra node at (50, 50) is numbered count + 1 and no bar touches it.
  if (chance(0.08)) model.nodes.push_back({50, 50, values({0.0, -0.0, 1.0, -1.0, 0.0}), Free});
  // Loads typed with an exponent far too large: each equation's load
  // gathers its neighbours' in the elimination and overflows there.
  if (chance(0.05)) {
    const double sign = chance(0.5) ? 1 : -1;
    // Every node's third load component, the extra node's included, gets the same sign and a
    // magnitude near the top of the double range.
    for (NodeSpec& node : model.nodes) node.load[2] = sign * std::pow(10.0, uniform(307.9, 308.25));
  }
  return model;
}

}  // namespace lorvana::test
