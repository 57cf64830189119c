// Loads anywhere on the deck: the cells the bars draw, where a point
// stands and its corners' shares, the refusals, and the loads placed with
// their resultant and moments kept, a force at a node or on a bar giving
// the very bits of the NODE and BAR loads it stands for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "analysis/BarLoads.h"
#include "analysis/DeckLoads.h"
#include "app/RunAnalysis.h"
#include "export/Export.h"
#include "export/ModelFile.h"
#include "model/Deck.h"
#include "model/Errors.h"
#include "model/ReadModel.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using test::TempFolder;

struct Xy {
  double x, y;
};
struct Link {
  int i, j;
};

// A model file of these nodes and bars, one section, the nodes listed in
// `held` held against translation, and `extension` after block 7.
std::string ModelFile(const std::vector<Xy>& nodes, const std::vector<Link>& bars, const std::vector<int>& held,
                      const std::string& extension = "") {
  std::string text = "1\n2.0E7 0.001 8.0E6 0.002\n" + std::to_string(nodes.size()) + " " + std::to_string(bars.size()) + "\n";
  char line[96];
  for (const Xy& n : nodes) {
    std::snprintf(line, sizeof line, "%.17g %.17g\n", n.x, n.y);
    text += line;
  }
  for (const Link& b : bars) text += std::to_string(b.i) + " " + std::to_string(b.j) + " 1\n";
  for (std::size_t n = 0; n < nodes.size(); ++n) text += "0 0 0\n";
  for (std::size_t n = 1; n <= nodes.size(); ++n) {
    bool fixed = false;
    for (int h : held) fixed = fixed || h == static_cast<int>(n);
    text += fixed ? "1 1 0\n" : "1 1 1\n";
  }
  return text + extension;
}

ModelStore Read(const std::string& text) {
  TempFolder folder;
  ModelStore store;
  ReadModel(store, folder.Write("deck.txt", text));
  return store;
}

// A grid of nx × ny cells of side h, each row shifted by `skew`·h along X
// from the one below (a skewed deck when skew is not 0), its edge nodes
// held. Node (i, j) is 1 + j·(nx + 1) + i.
ModelStore SkewedGrid(int nx, int ny, double h, double skew, const std::string& extension = "") {
  std::vector<Xy> nodes;
  std::vector<Link> bars;
  std::vector<int> held;
  auto at = [&](int i, int j) { return 1 + j * (nx + 1) + i; };
  for (int j = 0; j <= ny; ++j) {
    for (int i = 0; i <= nx; ++i) {
      nodes.push_back({(i + skew * j) * h, j * h});
      if (i == 0 || j == 0 || i == nx || j == ny) held.push_back(at(i, j));
    }
  }
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i < nx; ++i) bars.push_back({at(i, j), at(i + 1, j)});
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j < ny; ++j) bars.push_back({at(i, j), at(i, j + 1)});
  return Read(ModelFile(nodes, bars, held, "*LORVANA 1\n" + extension));
}

// The resultant of a case's nodal and bar loads about the origin: moment
// about X, about Y, force along Z (from index 1).
void Resultant(const ModelStore& store, const LoadCase& c, double (&sum)[4]) {
  sum[1] = sum[2] = sum[3] = 0;
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const double F = c.NodalLoads(n, 3);
    sum[1] += store.NodeY[n] * F;
    sum[2] -= store.NodeX[n] * F;
    sum[3] += F;
  }
  for (const BarLoad& load : c.BarLoads) AddLoadResultant(store, load, sum);
}

// The message of the EModelError that `run` ends with, or "" when it ends
// well.
std::string Refusal(const std::function<void()>& run) {
  try {
    run();
  } catch (const EModelError& e) {
    return e.Message();
  }
  return "";
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A closed ring of bars through the nodes, in order.
std::vector<Link> Ring(int first, int count) {
  std::vector<Link> bars;
  for (int k = 0; k < count; ++k) bars.push_back({first + k, first + (k + 1) % count});
  return bars;
}

TEST(DeckStatements, ReadAsTheSlabDescriptionWritesThem) {
  const std::vector<Xy> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  ModelStore store = Read(ModelFile(square, Ring(1, 4), {1},
                                    "*LORVANA 1\nDECK 1-3,4\npoint -5 0.5 1.5\nCASE 2\n"
                                    "AREA -2 POLYGON 0 0 1 0 1 1\nAREA -1\nLINE 3 0 0 2 2\n"));
  const ModelExtension& x = store.Extension;
  EXPECT_EQ(x.DeckBars, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(x.DeckLine, 21);
  ASSERT_EQ(x.Cases[1].DeckLoads.size(), 1u);
  const DeckLoad& force = x.Cases[1].DeckLoads[0];
  EXPECT_EQ(force.Kind, DeckLoadKind::Point);
  EXPECT_EQ(force.Value, -5);
  EXPECT_EQ(force.A.x, 0.5);
  EXPECT_EQ(force.A.y, 1.5);
  EXPECT_EQ(force.Line, 22);
  const std::vector<DeckLoad>& two = x.Cases[2].DeckLoads;
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two[0].Polygon.size(), 3u);
  EXPECT_EQ(two[0].Polygon[1].x, 1);
  EXPECT_TRUE(two[1].Polygon.empty());
  EXPECT_EQ(two[2].Kind, DeckLoadKind::Line);
  EXPECT_EQ(two[2].B.y, 2);

  struct Mistake {
    const char* statement;
    const char* message;
  };
  const Mistake mistakes[] = {
      {"DECK 1\nDECK 2", "line 22: \"DECK\": the model has one DECK statement; the first is on line 21"},
      {"DECK 5", "line 21: \"5\" names bar 5, but the model has 4 bars"},
      {"POINT -5 1", "line 21: the line ends where the y coordinate of the force was expected"},
      {"AREA -1 POLYGON 0 0 1 0", "\"POLYGON\": a loaded polygon has at least 3 vertices; this one has 2"},
      {"AREA -1 POLYGON 0 0 1 1 1 0 0 1", "\"POLYGON\": the polygon crosses itself: edge 1 meets edge 3"},
      {"AREA -1 POLYGON 0 0 1 1 2 2", "\"POLYGON\": the polygon crosses itself"},  // folds back: no area
      {"AREA -1 0 0 1 0 1 1", "\"0\" is not POLYGON"},
      {"LINE -1 1 1 1 1", "\"LINE\": the loaded line has no length"},
  };
  for (const Mistake& m : mistakes) {
    SCOPED_TRACE(m.statement);
    const std::string message =
        Refusal([&] { Read(ModelFile(square, Ring(1, 4), {1}, std::string("*LORVANA 1\n") + m.statement + "\n")); });
    EXPECT_NE(message.find(m.message), std::string::npos) << message;
  }
}

TEST(DeckSurface, LocatesAndSharesInEveryShapeOfCell) {
  struct Case {
    const char* name;
    std::vector<Xy> nodes;
    std::vector<Link> bars;
    Xy point;
    DeckPlace::Kind kind;
    int corners;                // InCell: 3 or 4
    std::vector<double> shares; // InCell, in the order of the cell's corners when known; empty to skip
    const char* why;            // Off: part of the reason
  };
  std::vector<Link> tee = Ring(1, 4);
  // A bar from the middle of the square's bottom edge down to a second
  // square: the upper cell has 5 nodes and 4 corners.
  const std::vector<Xy> teeNodes = {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {2, -1}, {1, -1}, {0, -1}};
  const std::vector<Link> teeBars = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}, {3, 6}, {6, 7}, {7, 8}, {8, 1}, {2, 7}};
  const std::vector<Case> cases = {
      {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, Ring(1, 4), {0.5, 1.5}, DeckPlace::InCell, 4,
       {0.1875, 0.0625, 0.1875, 0.5625}, ""},
      {"parallelogram", {{0, 0}, {2, 0}, {3, 2}, {1, 2}}, Ring(1, 4), {1.5, 1}, DeckPlace::InCell, 4,
       {0.25, 0.25, 0.25, 0.25}, ""},
      {"skewed", {{0, 0}, {4, 0}, {5, 1}, {-1, 3}}, Ring(1, 4), {1.2, 1.1}, DeckPlace::InCell, 4, {}, ""},
      {"trapezoid", {{0, 0}, {4, 0}, {3, 2}, {1, 2}}, Ring(1, 4), {2.7, 0.3}, DeckPlace::InCell, 4, {}, ""},
      {"triangle", {{0, 0}, {3, 0}, {0, 3}}, Ring(1, 3), {1, 1}, DeckPlace::InCell, 3,
       {1.0 / 3, 1.0 / 3, 1.0 / 3}, ""},
      {"T-junction", teeNodes, teeBars, {1.5, 1.5}, DeckPlace::InCell, 4, {}, ""},
      {"on a bar", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, Ring(1, 4), {2, 0.5}, DeckPlace::OnBar, 0, {}, ""},
      {"five corners", {{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}}, Ring(1, 5), {1, 1}, DeckPlace::Off, 0, {},
       "cell of 5 corners (nodes 1, 2, 3, 4, 5)"},
      {"outside", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, Ring(1, 4), {2.5, 1}, DeckPlace::Off, 0, {}, "off the deck"},
      {"concave", {{0, 0}, {4, 0}, {1, 1}, {0, 4}}, Ring(1, 4), {0.5, 0.5}, DeckPlace::Off, 0, {}, "not convex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelStore store = Read(ModelFile(c.nodes, c.bars, {1}, "*LORVANA 1\n"));
    BuildDeckSurface(store);
    const DeckPlace place = LocateOnDeck(store, {c.point.x, c.point.y});
    ASSERT_EQ(place.kind, c.kind) << place.Why;
    if (c.kind == DeckPlace::Off) {
      EXPECT_NE(place.Why.find(c.why), std::string::npos) << place.Why;
      continue;
    }
    if (c.kind == DeckPlace::OnBar) {
      EXPECT_EQ(place.Bar, 2);
      EXPECT_EQ(place.X, 0.5);
      continue;
    }
    ASSERT_EQ(place.Count, c.corners);
    double sum = 0, x = 0, y = 0;
    for (int k = 0; k < place.Count; ++k) {
      const double w = place.Weights[k];
      EXPECT_GE(w, -1e-15);
      EXPECT_LE(w, 1 + 1e-15);
      sum += w;
      x += w * store.NodeX[place.Nodes[k]];
      y += w * store.NodeY[place.Nodes[k]];
      if (!c.shares.empty()) {
        // The corners counterclockwise from the first node.
        EXPECT_NEAR(w, c.shares[static_cast<std::size_t>(place.Nodes[k] - 1)], 1e-15) << "node " << place.Nodes[k];
      }
    }
    EXPECT_NEAR(sum, 1, 1e-15);
    EXPECT_NEAR(x, c.point.x, 1e-14);
    EXPECT_NEAR(y, c.point.y, 1e-14);
  }
}

TEST(DeckSurface, CellsAreTheFacesInsideTheBars) {
  struct Case {
    const char* name;
    ModelStore store;
    int cells;
    std::vector<std::size_t> corners;  // of each cell, sorted
  };
  std::vector<Link> split = Ring(1, 4);
  split.push_back({1, 3});  // a diagonal: two triangles
  // Two squares side by side and a bar hanging out of the pair: the
  // outside and the stub make no cell.
  const std::vector<Xy> pairNodes = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {3, 2}};
  const std::vector<Link> pairBars = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}, {2, 5}, {4, 7}};
  Case cases[] = {
      {"3 x 2 grid", SkewedGrid(3, 2, 1, 0), 6, {4, 4, 4, 4, 4, 4}},
      {"skewed 2 x 2 grid", SkewedGrid(2, 2, 1.5, 0.4), 4, {4, 4, 4, 4}},
      {"square with a diagonal", Read(ModelFile({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, split, {1}, "*LORVANA 1\n")), 2,
       {3, 3}},
      {"two squares and a stub", Read(ModelFile(pairNodes, pairBars, {1}, "*LORVANA 1\n")), 2, {4, 4}},
      {"DECK leaves the middle bar out",
       Read(ModelFile(pairNodes, pairBars, {1}, "*LORVANA 1\nDECK 1-6\n")), 1, {4}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildDeckSurface(c.store);
    ASSERT_EQ(c.store.Deck.Cells.Size(), c.cells);
    std::vector<std::size_t> corners;
    for (int32_t k = 1; k <= c.store.Deck.Cells.Size(); ++k) corners.push_back(c.store.Deck.Cells[k].Corners.size());
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, c.corners);
  }
}

TEST(DeckSurface, RefusesBarsThatCrossOrOverlapAwayFromANode) {
  struct Case {
    const char* name;
    std::vector<Xy> nodes;
    std::vector<Link> bars;
    std::string extension;
    const char* message;
  };
  const std::vector<Xy> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  std::vector<Link> crossed = Ring(1, 4);
  crossed.push_back({1, 3});
  crossed.push_back({2, 4});
  std::vector<Link> doubled = Ring(1, 4);
  doubled.push_back({2, 1});
  const std::vector<Xy> overlapNodes = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}};
  std::vector<Link> overlap = Ring(1, 4);
  overlap.push_back({5, 2});  // along bar 1, from its middle
  const std::vector<Xy> touchNodes = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {1, 1}};
  std::vector<Link> touch = Ring(1, 4);
  touch.push_back({5, 6});  // ends on bar 1, where it has no node
  const std::vector<Case> cases = {
      {"diagonals", square, crossed, "", "deck.txt: bars 5 and 6 cross or overlap away from a common node"},
      {"one bar twice", square, doubled, "", "bars 1 and 5 cross or overlap"},
      {"overlapping", overlapNodes, overlap, "", "bars 1 and 5 cross or overlap"},
      {"a T without a node", touchNodes, touch, "", "bars 1 and 5 cross or overlap"},
      {"named by DECK", square, crossed, "DECK ALL\n", "deck.txt, line 23: \"DECK\": bars 5 and 6 cross"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelStore store = Read(ModelFile(c.nodes, c.bars, {1}, "*LORVANA 1\n" + c.extension + "POINT -1 0.5 0.5\n"));
    const std::string message = Refusal([&] { PlaceDeckLoads(store); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST(DeckLoads, RefusesLoadsOffTheDeckOrOnACellOfFiveCorners) {
  const std::vector<Xy> pentagon = {{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}, {0, -2}, {2, -2}};
  std::vector<Link> bars = Ring(1, 5);
  bars.push_back({1, 6});
  bars.push_back({6, 7});
  bars.push_back({7, 2});
  struct Case {
    const char* statement;
    const char* message;
  };
  // Line 34 of the file is the load's.
  const Case cases[] = {
      {"POINT -1 9 9", "deck.txt, line 34: \"POINT\": the force at (9, 9) is off the deck"},
      {"POINT -1 1 1", "\"POINT\": the force at (1, 1) is in a cell of 5 corners (nodes 1, 2, 3, 4, 5); only cells of 3 or 4 corners take loads"},
      {"LINE -1 1 -1 1 3", "\"LINE\": the line load from (1, -1) to (1, 3), at (1, 1), is in a cell of 5 corners"},
      {"LINE -1 1 -1 4 -1", "\"LINE\": the line load from (1, -1) to (4, -1), at (3, -1), is off the deck"},
      {"AREA -1", "\"AREA\": the load over the whole deck covers a cell of 5 corners"},
      {"AREA -1 POLYGON 0.5 -1 1.5 -1 1 -0.5", ""},
      {"AREA -1 POLYGON 1 -1 3 -1 1 -0.5", "\"AREA\": the loaded polygon lies partly off the deck"},
      {"AREA -1 POLYGON 0.5 -1 1.5 -1 1 0.5", "\"AREA\": the loaded polygon covers a cell of 5 corners"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    ModelStore store = Read(ModelFile(pentagon, bars, {1}, std::string("*LORVANA 1\n") + c.statement + "\n"));
    const std::string message = Refusal([&] { PlaceDeckLoads(store); });
    if (*c.message == '\0') EXPECT_EQ(message, "");
    else EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

// Random polygons, lines and forces over a skewed grid: what the nodes and
// bars take has the loads' resultant and moments, to rounding.
TEST(DeckLoads, ResultantAndMomentsExactOnASkewedGrid) {
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> unit(0, 1);
  const int nx = 8, ny = 6;
  const double h = 1.25, skew = 0.35;
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    // A point well on the deck: (u, v) in cell units, sheared.
    auto onDeck = [&](double u, double v) { return Xy{(u + skew * v) * h, v * h}; };
    std::string loads;
    double F = 0, Mx = 0, My = 0;
    char line[512];
    // A star-shaped polygon: simple, and concave as often as not.
    const double cu = 2 + 4 * unit(random), cv = 2 + 2 * unit(random);
    const int vertices = 3 + static_cast<int>(unit(random) * 6);
    std::vector<Xy> polygon;
    for (int k = 0; k < vertices; ++k) {
      const double angle = 2 * M_PI * (k + 0.8 * unit(random)) / vertices, radius = 0.3 + 1.5 * unit(random);
      polygon.push_back(onDeck(cu + radius * std::cos(angle), cv + radius * std::sin(angle)));
    }
    double a2 = 0, cx = 0, cy = 0;
    std::string vertexText;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
      const double cross = polygon[j].x * polygon[i].y - polygon[i].x * polygon[j].y;
      a2 += cross, cx += (polygon[j].x + polygon[i].x) * cross, cy += (polygon[j].y + polygon[i].y) * cross;
      std::snprintf(line, sizeof line, " %.17g %.17g", polygon[i].x, polygon[i].y);
      vertexText += line;
    }
    const double q = -2.5, area = std::fabs(a2) / 2;
    loads += "AREA -2.5 POLYGON" + vertexText + "\n";
    F += q * area, Mx += q * area * (cy / (3 * a2)), My -= q * area * (cx / (3 * a2));
    // A line, now and then along a grid line.
    Xy a = onDeck(0.3 + 7.4 * unit(random), 0.3 + 5.4 * unit(random)), b = onDeck(0.3 + 7.4 * unit(random), 0.3 + 5.4 * unit(random));
    if (trial % 4 == 0) a = onDeck(0.5, 3), b = onDeck(7.25, 3);
    std::snprintf(line, sizeof line, "LINE -3 %.17g %.17g %.17g %.17g\n", a.x, a.y, b.x, b.y);
    loads += line;
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    F += -3 * length, Mx += -3 * length * (a.y + b.y) / 2, My -= -3 * length * (a.x + b.x) / 2;
    // A force in a cell, one on a bar and one at a node.
    for (Xy p : {onDeck(8 * unit(random), 6 * unit(random)), onDeck(3, 6 * unit(random)), onDeck(5, 2)}) {
      std::snprintf(line, sizeof line, "POINT -7 %.17g %.17g\n", p.x, p.y);
      loads += line;
      F += -7, Mx += -7 * p.y, My -= -7 * p.x;
    }
    // The whole deck.
    loads += "AREA -0.5\n";
    const double deck = nx * ny * h * h;
    F += -0.5 * deck, Mx += -0.5 * deck * (ny * h / 2), My -= -0.5 * deck * ((nx + skew * ny) * h / 2);

    ModelStore store = SkewedGrid(nx, ny, h, skew, loads);
    PlaceDeckLoads(store);
    PlaceDeckLoads(store);  // as a second analysis of the same store would: nothing is added twice
    double sum[4];
    Resultant(store, store.Extension.Cases[1], sum);
    const double scale = std::fabs(F) * (nx + ny) * h;
    EXPECT_NEAR(sum[3], F, 1e-12 * std::fabs(F));
    EXPECT_NEAR(sum[1], Mx, 1e-12 * scale);
    EXPECT_NEAR(sum[2], My, 1e-12 * scale);
  }
}

// The results of a model with `loads` in its one case, after the analysis.
ModelStore Analysed(const std::string& loads) {
  ModelStore store = SkewedGrid(4, 3, 1.5, 0.2, loads);
  AnalyseModel(store);
  return store;
}

void ExpectSameBits(const ModelStore& a, const ModelStore& b) {
  const LoadCaseResults &ra = a.CaseResults[1], &rb = b.CaseResults[1];
  for (int64_t e = 1; e <= 3 * a.NodeCount; ++e) {
    ASSERT_TRUE(SameBits(ra.Displacements[e], rb.Displacements[e])) << "equation " << e;
  }
  for (int32_t bar = 1; bar <= a.BarCount; ++bar) {
    for (int k = 1; k <= 6; ++k) ASSERT_TRUE(SameBits(ra.EndForces(bar, k), rb.EndForces(bar, k))) << "bar " << bar;
  }
}

TEST(DeckLoads, AForceAtANodeOrOnABarIsTheNodeOrBarLoadToTheBit) {
  // Node 8 is (i, j) = (2, 1): (2·1.5 + 0.2·1.5, 1.5), where four bars meet.
  // Bar 2 runs along X from node 2 (1.5, 0) to node 3 (3, 0); bar 19 along
  // the skewed line from node 8 up to node 13.
  struct Case {
    const char* deck;
    const char* plain;
  };
  const Case cases[] = {
      {"POINT -10 3.3 1.5\n", "NODE 8 0 0 -10\n"},
      {"POINT -10 2.25 0\n", "BAR 2 POINT -10 AT 0.75\n"},
      {"LINE -4 1.5 0 3 0\n", "BAR 2 UNIFORM -4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deck);
    ExpectSameBits(Analysed(c.deck), Analysed(c.plain));
  }
}

// The JSON lists the deck's loads as given; `mesh`'s writer writes them as
// the statements, and DECK, which read back to the same loads.
TEST(DeckLoads, GivenInTheJsonAndWrittenBackAsStatements) {
  const std::string loads = "DECK 1-8,10-31\nPOINT -10 3.3 1.5\nCASE 2\nLINE -4 1.5 0 3 0\nAREA -1 POLYGON 0 0 1 0 1 1\n";
  ModelStore store = Analysed(loads);
  // Compared without the layout's blanks.
  auto compact = [](std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
    return text;
  };
  const std::string json = compact(JsonText(store, "deck.txt"));
  for (const char* part : {"\"deck_loads\": [{\"case\": 1, \"kind\": \"point\", \"value\": -10.0, "
                           "\"points\": [{\"x\": 3.3, \"y\": 1.5}], \"line\": ",
                           "{\"case\": 2, \"kind\": \"line\", \"value\": -4.0, \"points\": [{\"x\": 1.5, \"y\": 0.0}, "
                           "{\"x\": 3.0, \"y\": 0.0}]",
                           "\"kind\": \"area\", \"value\": -1.0, \"points\": [{\"x\": 0.0, \"y\": 0.0}, "}) {
    EXPECT_NE(json.find(compact(part)), std::string::npos) << part;
  }
  EXPECT_EQ(JsonText(Analysed("NODE 8 0 0 -10\n"), "deck.txt").find("deck_loads"), std::string::npos);

  const ModelStore given = SkewedGrid(4, 3, 1.5, 0.2, loads);
  const ModelStore read = Read(ModelFileText(given, {}));
  EXPECT_EQ(read.Extension.DeckBars, given.Extension.DeckBars);
  for (int32_t c = 1; c <= 2; ++c) {
    const std::vector<DeckLoad>&a = read.Extension.Cases[c].DeckLoads, &b = given.Extension.Cases[c].DeckLoads;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
      EXPECT_EQ(a[k].Kind, b[k].Kind);
      EXPECT_TRUE(SameBits(a[k].Value, b[k].Value) && SameBits(a[k].A.x, b[k].A.x) && SameBits(a[k].A.y, b[k].A.y) &&
                  SameBits(a[k].B.x, b[k].B.x) && SameBits(a[k].B.y, b[k].B.y));
      EXPECT_EQ(a[k].Polygon.size(), b[k].Polygon.size());
    }
  }
}

}  // namespace
}  // namespace lorvana
