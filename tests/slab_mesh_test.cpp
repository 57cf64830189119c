// The grid a slab description makes: nodes node by node for small
// outlines, the widths the bars stand for and their sections, supports,
// loads whose resultant and moments are those described, and the message
// of every kind of mistake in a description.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/BarLoads.h"
#include "analysis/DeckLoads.h"
#include "model/Errors.h"
#include "slab/Mesh.h"
#include "slab/ReadSlab.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using test::TempFolder;

const std::string Header = "*LORVANA SLAB 1\nMATERIAL E 30 NU 0.2\nTHICKNESS 0.2\n";

ModelStore Meshed(const std::string& body) {
  TempFolder folder;
  ModelStore store;
  MeshSlab(store, ReadSlab(folder.Write("slab.txt", Header + body)));
  return store;
}

struct Node {
  double x, y;
};
struct Bar {
  int32_t i, j;
  double width;
};

void ExpectGrid(const ModelStore& s, const std::vector<Node>& nodes, const std::vector<Bar>& bars) {
  ASSERT_EQ(s.NodeCount, static_cast<int32_t>(nodes.size()));
  for (int32_t n = 1; n <= s.NodeCount; ++n) {
    EXPECT_EQ(s.NodeX[n], nodes[n - 1].x) << "node " << n;
    EXPECT_EQ(s.NodeY[n], nodes[n - 1].y) << "node " << n;
  }
  ASSERT_EQ(s.BarCount, static_cast<int32_t>(bars.size()));
  for (int32_t b = 1; b <= s.BarCount; ++b) {
    EXPECT_EQ(s.BarStartNode[b], bars[b - 1].i) << "bar " << b;
    EXPECT_EQ(s.BarEndNode[b], bars[b - 1].j) << "bar " << b;
    EXPECT_DOUBLE_EQ(s.Slab.Grid.Bars[b].width, bars[b - 1].width) << "bar " << b;
  }
}

TEST(SlabMesh, RectangleNumberedAcrossTheShorterSide) {
  // Five lines along X, three along Y: nodes go up each line along Y first.
  ModelStore s = Meshed("SPACING 0.5\nOUTLINE 0 0 2 0 2 1 0 1\n");
  std::vector<Node> nodes;
  for (double x : {0.0, 0.5, 1.0, 1.5, 2.0}) {
    for (double y : {0.0, 0.5, 1.0}) nodes.push_back({x, y});
  }
  std::vector<Bar> bars;
  for (int32_t n = 1; n <= 12; ++n) bars.push_back({n, n + 3, (n - 1) % 3 == 1 ? 0.5 : 0.25});
  for (int32_t column = 0; column < 5; ++column) {
    const double width = column == 0 || column == 4 ? 0.25 : 0.5;
    bars.push_back({3 * column + 1, 3 * column + 2, width});
    bars.push_back({3 * column + 2, 3 * column + 3, width});
  }
  ExpectGrid(s, nodes, bars);
  // Every bar runs towards +X or +Y.
  for (int32_t b = 1; b <= s.BarCount; ++b) {
    EXPECT_TRUE((s.BarRecord[b].Cos == 1 && s.BarRecord[b].Sin == 0) ||
                (s.BarRecord[b].Cos == 0 && s.BarRecord[b].Sin == 1));
  }
  // The default edge is SIMPLE: the deflection held all round, and with
  // it the slope along the edge (about Y on the edges along X, about X on
  // those along Y); the rotation about the edge free. The middle line free.
  for (int32_t n = 1; n <= s.NodeCount; ++n) {
    const bool alongX = s.NodeY[n] == 0 || s.NodeY[n] == 1, alongY = s.NodeX[n] == 0 || s.NodeX[n] == 2;
    EXPECT_EQ(s.NodalRestraints(n, 3), alongX || alongY ? 0.0 : 1.0) << n;
    EXPECT_EQ(s.NodalRestraints(n, 1), alongY ? 0.0 : 1.0) << n;
    EXPECT_EQ(s.NodalRestraints(n, 2), alongX ? 0.0 : 1.0) << n;
  }
}

TEST(SlabMesh, LShapeAndItsWidths) {
  // Cells (0,0), (1,0) and (0,1) of a 2 × 2 grid; the corner (2, 2) is off the slab.
  ModelStore s = Meshed("SPACING 1\nOUTLINE 0 0 2 0 2 1 1 1 1 2 0 2\n");
  ExpectGrid(s, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}},
             {{1, 2, 0.5}, {2, 3, 0.5}, {4, 5, 1}, {5, 6, 0.5}, {7, 8, 0.5},
              {1, 4, 0.5}, {2, 5, 1}, {3, 6, 0.5}, {4, 7, 0.5}, {5, 8, 0.5}});
  EXPECT_EQ(s.Slab.Grid.Cells, 3);
}

TEST(SlabMesh, OpeningLeavesNoNodeOrBarInside) {
  ModelStore s = Meshed("SPACING 0.5\nOUTLINE 0 0 2 0 2 2 0 2\nOPENING 0.5 0.5 1.5 0.5 1.5 1.5 0.5 1.5\n");
  std::vector<Node> nodes;
  for (double y : {0.0, 0.5, 1.0, 1.5, 2.0}) {
    for (double x : {0.0, 0.5, 1.0, 1.5, 2.0}) {
      if (x != 1 || y != 1) nodes.push_back({x, y});
    }
  }
  ASSERT_EQ(s.NodeCount, 24);
  for (int32_t n = 1; n <= 24; ++n) {
    EXPECT_EQ(s.NodeX[n], nodes[n - 1].x);
    EXPECT_EQ(s.NodeY[n], nodes[n - 1].y);
  }
  EXPECT_EQ(s.BarCount, 36);
  EXPECT_EQ(s.Slab.Grid.Cells, 12);
  // The bars along the opening's edges stand for the half cell outside it.
  for (int32_t b = 1; b <= s.BarCount; ++b) {
    const int32_t i = s.BarStartNode[b], j = s.BarEndNode[b];
    const double xm = (s.NodeX[i] + s.NodeX[j]) / 2, ym = (s.NodeY[i] + s.NodeY[j]) / 2;
    EXPECT_FALSE(xm > 0.5 && xm < 1.5 && ym > 0.5 && ym < 1.5) << "bar " << b << " crosses the opening";
    const bool alongOpening = (xm > 0.5 && xm < 1.5 && (ym == 0.5 || ym == 1.5)) ||
                              (ym > 0.5 && ym < 1.5 && (xm == 0.5 || xm == 1.5));
    if (alongOpening) {
      EXPECT_EQ(s.Slab.Grid.Bars[b].width, 0.25) << "bar " << b;
    }
  }
  // The opening's edges are free: only the outline holds.
  for (int32_t n = 1; n <= s.NodeCount; ++n) {
    const bool outline = s.NodeX[n] == 0 || s.NodeX[n] == 2 || s.NodeY[n] == 0 || s.NodeY[n] == 2;
    EXPECT_EQ(s.NodalRestraints(n, 3), outline ? 0.0 : 1.0) << n;
  }
}

TEST(SlabMesh, GridLinesThroughEveryFeatureAndNoWiderThanTheSpacing) {
  ModelStore s = Meshed(
      "SPACING 1 0.8\nOUTLINE 0 0 5 0 5 3 0 3\n"
      "WALL 2.2 0 2.2 3\nCOLUMN 3.7 1.1\nBEAM 0 2.5 5 2.5 WIDTH 0.2 DEPTH 0.5\n");
  const std::vector<double> x = {0, 2.2 / 3, 2.2 * 2 / 3, 2.2, 2.95, 3.7, 4.35, 5};
  const std::vector<double> y = {0, 1.1 / 2, 1.1, 1.1 + 1.4 / 2, 2.5, 3};
  ASSERT_EQ(s.Slab.Grid.X.size(), x.size());
  ASSERT_EQ(s.Slab.Grid.Y.size(), y.size());
  for (std::size_t k = 0; k < x.size(); ++k) EXPECT_DOUBLE_EQ(s.Slab.Grid.X[k], x[k]);
  for (std::size_t k = 0; k < y.size(); ++k) EXPECT_DOUBLE_EQ(s.Slab.Grid.Y[k], y[k]);
  // A spacing that divides a gap exactly gives that many parts, not one more.
  ModelStore exact = Meshed("SPACING 0.1\nOUTLINE 0 0 0.7 0 0.7 0.3 0 0.3\n");
  EXPECT_EQ(exact.Slab.Grid.X.size(), 8u);
  EXPECT_EQ(exact.Slab.Grid.Y.size(), 4u);
}

// Per unit width a strip has E·I = G·J = D = E·h³/(12(1 − ν²)), the
// plate's rigidity: here 30·0.008/(12·0.96) = 1/48, and G·J with TORSION 0.5.
TEST(SlabMesh, SectionsOfStripsAndBeams) {
  ModelStore s = Meshed("SPACING 0.5\nOUTLINE 0 0 2 0 2 1 0 1\nTORSION 0.5\nBEAM 0 0.5 2 0.5 WIDTH 0.2 DEPTH 0.6\n");
  const double h3 = 0.2 * 0.2 * 0.2, G = 30 / 2.4, D = 1.0 / 48;
  for (int32_t b = 1; b <= s.BarCount; ++b) {
    const SlabBar& bar = s.Slab.Grid.Bars[b];
    const SectionRecord& p = s.SectionProperty[s.BarRecord[b].PropertyIndex];
    EXPECT_EQ(p.p1, 30);
    EXPECT_DOUBLE_EQ(p.p3, G);
    const bool onBeam = bar.direction == Direction::X && s.NodeY[s.BarStartNode[b]] == 0.5;
    EXPECT_EQ(bar.beam, onBeam ? 1 : 0) << b;
    if (onBeam) {
      // By hand: the simple edges at x = 0 and 2 give the flange 0.2 of
      // slab either side of the web (L/10), a T of flange 0.6 × 0.2 and web
      // 0.2 × 0.4, centroid 0.22 below the top: I = 0.0004 + 0.001728 +
      // 0.0010667 + 0.002592, a beam's (no 1/(1 − ν²)), less the 0.1 of
      // flange over the strips beside it as those strips have it,
      // 0.1·0.2³/(12·0.96); G·J the strip's 0.5·D plus the web's 0.2 × 0.4
      // rectangle, 0.4·0.2³·0.22888.
      EXPECT_NEAR(p.p2, 0.00578666666666667 - 0.1 * h3 / 12 / 0.96, 1e-15);
      EXPECT_NEAR(p.p3 * p.p4, 0.5 * (0.5 * D + G * 0.4 * h3 * 0.2288802083), 1e-12);
    } else {
      EXPECT_DOUBLE_EQ(p.p1 * p.p2, bar.width * D);
      EXPECT_DOUBLE_EQ(p.p3 * p.p4, 0.5 * bar.width * D);
    }
  }
  // One record per different section: strips of 0.25 and 0.5, and the beam.
  EXPECT_EQ(s.PropertyCount, 3);
}

TEST(SlabMesh, SupportsOfEdgesWallsAndColumns) {
  ModelStore s = Meshed(
      "SPACING 1 1\nOUTLINE 0 0 3 0 3 2 0 2\nEDGE 1 FIXED\nEDGE 2,4 FREE\n"
      "WALL 1 1 2 1\nCOLUMN 3 1 SPRING W 500 RX 20\nCOLUMN 2 2 FIXED\n");
  auto at = [&](double x, double y) {
    for (int32_t n = 1; n <= s.NodeCount; ++n) {
      if (s.NodeX[n] == x && s.NodeY[n] == y) return n;
    }
    return 0;
  };
  auto codes = [&](double x, double y) {
    const int32_t n = at(x, y);
    return std::vector<double>{s.NodalRestraints(n, 1), s.NodalRestraints(n, 2), s.NodalRestraints(n, 3)};
  };
  using V = std::vector<double>;
  EXPECT_EQ(codes(1, 0), (V{0, 0, 0}));   // edge 1, clamped
  EXPECT_EQ(codes(3, 0), (V{0, 0, 0}));   // its end, also on the free edge 2
  EXPECT_EQ(codes(0, 1), (V{1, 1, 1}));   // edge 4, free
  EXPECT_EQ(codes(1, 2), (V{1, 0, 0}));   // edge 3, simple, along X
  EXPECT_EQ(codes(1, 1), (V{1, 0, 0}));   // the wall, along X
  EXPECT_EQ(codes(2, 1), (V{1, 0, 0}));
  EXPECT_EQ(codes(2, 2), (V{0, 0, 0}));   // the fixed column on the simple edge
  EXPECT_EQ(codes(3, 1), (V{1, 1, 1}));   // the column on springs
  const int32_t spring = at(3, 1);
  EXPECT_EQ(s.Extension.Springs(spring, 3), 500);
  EXPECT_EQ(s.Extension.Springs(spring, 1), 20);
  EXPECT_TRUE(s.Extension.HasSprings);
  EXPECT_EQ(s.Slab.Grid.Nodes[spring].column, 1);
  EXPECT_EQ(s.Slab.Grid.Nodes[at(2, 2)].column, 2);
  EXPECT_EQ(s.Slab.Grid.Nodes[at(1, 1)].wall, 1);
  EXPECT_EQ(s.Slab.Grid.Nodes[at(1, 2)].edge, 3);
}

// Next to an opening in the corner of the slab, along edges 1 and 4: a
// column on the opening's corners and a wall partly along its edge hold
// the nodes that the slab reaches, and a beam along its inner edge is
// carried over its whole length.
TEST(SlabMesh, SupportsOnAnOpeningsEdgeHoldWhatTheSlabReaches) {
  ModelStore s = Meshed(
      "SPACING 1\nOUTLINE 0 0 4 0 4 3 0 3\nOPENING 0 0 2 0 2 2 0 2\nEDGE ALL FREE\n"
      "COLUMN 2 0\nCOLUMN 0 2\nCOLUMN 2 2 FIXED\nWALL 0 0 4 0\nBEAM 0 2 4 2 WIDTH 0.2 DEPTH 0.5\n");
  std::vector<double> held;  // the x of the nodes along y = 0 whose deflection is held
  for (int32_t n = 1; n <= s.NodeCount; ++n) {
    const double x = s.NodeX[n], y = s.NodeY[n];
    EXPECT_FALSE(x < 2 && y < 2) << "node " << n << " in the opening";
    if (y == 0 && s.NodalRestraints(n, 3) == 0) held.push_back(x);
    if ((x == 2 && y == 0) || (x == 0 && y == 2)) {
      EXPECT_EQ(s.NodalRestraints(n, 3), 0) << x << ", " << y;
    }
    if (x == 2 && y == 2) {
      EXPECT_EQ(s.Slab.Grid.Nodes[n].column, 3);
    }
  }
  EXPECT_EQ(held, (std::vector<double>{2, 3, 4}));
  int32_t beamBars = 0;
  for (int32_t b = 1; b <= s.BarCount; ++b) beamBars += s.Slab.Grid.Bars[b].beam == 1;
  EXPECT_EQ(beamBars, 4);
}

// The force, and its first moments Σ F·x and Σ F·y, of a case's nodal
// loads and its loads along bars, once placed.
struct Resultant {
  double F = 0, Fx = 0, Fy = 0;
};

Resultant ResultantOf(const ModelStore& s, int32_t c) {
  Resultant r;
  const Matrix& loads = s.Extension.Cases[c].NodalLoads;
  for (int32_t n = 1; n <= s.NodeCount; ++n) {
    EXPECT_EQ(loads(n, 1), 0.0);
    EXPECT_EQ(loads(n, 2), 0.0);
    r.F += loads(n, 3);
    r.Fx += loads(n, 3) * s.NodeX[n];
    r.Fy += loads(n, 3) * s.NodeY[n];
  }
  double along[4] = {};
  for (const BarLoad& load : s.Extension.Cases[c].BarLoads) AddLoadResultant(s, load, along);
  r.F += along[3];
  r.Fx -= along[2];
  r.Fy += along[1];
  return r;
}

TEST(SlabMesh, LoadsKeepTheirResultantAndMoments) {
  // A 6 × 4 slab with a 1 × 2 opening, a spacing that divides nothing
  // evenly, and loads that stand across cells and grid lines.
  TempFolder folder;
  ModelStore s;
  MeshSlab(s, ReadSlab(folder.Write(
                  "slab.txt",
                  "*LORVANA SLAB 1\nMATERIAL E 30 NU 0.2 WEIGHT 25\nTHICKNESS 0.2\nSPACING 0.7\n"
                  "OUTLINE 0 0 6 0 6 4 0 4\nOPENING 4 1 5 1 5 3 4 3\n"
                  "BEAM 0 4 6 4 WIDTH 0.2 DEPTH 0.6\n"
                  "AREA -2\n"
                  "CASE 2\nAREA -3 POLYGON 0.3 0.2 3.1 0.2 0.3 2.9\n"
                  "CASE 3\nAREA -1 POLYGON 3.5 0.5 4.5 0.5 4.5 2 3.5 2\n"
                  "CASE 4\nLINE -5 0.5 0.5 3.7 2.9\n"
                  "CASE 5\nPOINT -7 2.33 1.41\nPOINT 4 3 2.1\n"
                  "CASE 6\nSELFWEIGHT 1.5\n")));
  // Case 1's loads as given are block 6's: the loads on the deck are
  // placed before the analysis.
  for (int32_t n = 1; n <= s.NodeCount; ++n) EXPECT_EQ(s.NodalLoads(n, 3), s.Extension.Cases[1].NodalLoads(n, 3));
  PlaceDeckLoads(s);
  const double line = std::sqrt(3.2 * 3.2 + 2.4 * 2.4);
  const double slab = 1.5 * 25 * 0.2 * 22, beam = 1.5 * 25 * 0.2 * 0.4 * 6;
  struct Expected {
    int32_t c;
    double F, x, y;  // the resultant and where it acts
  } cases[] = {
      {1, -2 * 22, 63.0 / 22, 2},
      {2, -3 * 2.8 * 2.7 / 2, 0.3 + 2.8 / 3, 0.2 + 2.7 / 3},
      // Half a square metre of the polygon lies over the opening.
      {3, -1.0, (1.5 * 4 - 0.5 * 4.25) / 1.0, (1.5 * 1.25 - 0.5 * 1.5) / 1.0},
      {4, -5 * line, 2.1, 1.7},
      {5, -3, (-7 * 2.33 + 4 * 3) / -3, (-7 * 1.41 + 4 * 2.1) / -3},
      {6, -slab - beam, (-slab * 63.0 / 22 - beam * 3) / (-slab - beam), (-slab * 2 - beam * 4) / (-slab - beam)},
  };
  for (const Expected& e : cases) {
    const Resultant r = ResultantOf(s, e.c);
    EXPECT_NEAR(r.F, e.F, 1e-12 * std::fabs(e.F)) << "case " << e.c;
    EXPECT_NEAR(r.Fx, e.F * e.x, 1e-12 * std::fabs(e.F * e.x)) << "case " << e.c;
    EXPECT_NEAR(r.Fy, e.F * e.y, 1e-12 * std::fabs(e.F * e.y)) << "case " << e.c;
  }
  // A force on a node goes to that node alone.
  ModelStore one = Meshed("SPACING 1\nOUTLINE 0 0 2 0 2 2 0 2\nPOINT -9 1 1\n");
  PlaceDeckLoads(one);
  for (int32_t n = 1; n <= one.NodeCount; ++n) {
    EXPECT_EQ(one.Extension.Cases[1].NodalLoads(n, 3), one.NodeX[n] == 1 && one.NodeY[n] == 1 ? -9.0 : 0.0);
  }
}

struct Mistake {
  const char* body;
  const char* message;
};

TEST(SlabMesh, MalformedDescriptionsNameTheLine) {
  const std::string plain = "SPACING 1\nOUTLINE 0 0 4 0 4 3 0 3\n";
  const Mistake mistakes[] = {
      {"SPACING 1\nOUTLINE 0 0 4 0 4 3 1 3.5\n",
       "line 5: \"OUTLINE\": edge 3, from (4, 3) to (1, 3.5), is slanted; every edge runs along X or Y"},
      {"SPACING 1\nOUTLINE 0 0 4 0 4 2 2 2 2 -1 0 -1\n", "line 5: \"OUTLINE\": the polygon crosses itself: edge 1 meets edge 4"},
      {"SPACING 1\nOUTLINE 0 0 4 0 4 3 4 1 0 1\n", "line 5: \"OUTLINE\": the polygon crosses itself: edge 2 meets edge 3"},
      {"SPACING 1\nOUTLINE 0 0 4 0 4 0 0 3\n", "line 5: \"OUTLINE\": edge 2, from (4, 0) to (4, 0), has no length"},
      {"SPACING 1\nOUTLINE 0 0 4 0 4 3\n", "line 5: \"OUTLINE\": a polygon with edges along X and Y has at least 4 vertices"},
      {"SPACING 1\nOUTLINE 0 0 4 0 4 3 0\n", "line 5: the line ends where the y coordinate of vertex 4 was expected"},
      {"SPACING 0\nOUTLINE 0 0 4 0 4 3 0 3\n", "line 4: \"0\": the spacing of the grid lines must be greater than 0"},
      {"SPACING 1 -2\nOUTLINE 0 0 4 0 4 3 0 3\n", "line 4: \"-2\": the spacing of the grid lines along Y must be greater than 0"},
      {"OUTLINE 0 0 4 0 4 3 0 3\n", "slab.txt: the description has no SPACING statement"},
      {"SPACING 1e-300\nOUTLINE 0 0 4 0 4 3 0 3\n", "slab.txt: the spacing 1e-300 would make 4e+300 grid lines along X"},
      {"SPACING 1\nOUTLINE -1e308 0 1e308 0 1e308 1 -1e308 1\n", "the spacing 1 would make too many grid lines along X"},
      {"SPACING 1\n", "slab.txt: the description has no OUTLINE statement"},
      {"SPACING 1\nOUTLINE 0 0 4 0 4 3 0 3\nOPENING 3 1 5 1 5 2 3 2\n",
       "line 6: \"OPENING\": the opening's vertex (5, 1) lies outside the slab"},
      {"SPACING 1\nOUTLINE 0 0 3 0 3 3 2 3 2 1 1 1 1 3 0 3\nOPENING 0.5 0.5 2.5 0.5 2.5 2 0.5 2\n",
       "line 6: \"OPENING\": the outline's vertex (2, 1) lies inside the opening"},
      {"SPACING 1\nOUTLINE 0 0 4 0 4 3 0 3\nOPENING 1 1 2 1 2 1.5 1 2\n", "line 6: \"OPENING\": edge 3, from (2, 1.5) to (1, 2), is slanted"},
      {"COLUMN 5 1\n", "line 6: \"COLUMN\": the column at (5, 1) stands outside the slab"},
      {"OPENING 1 1 2 1 2 2 1 2\nCOLUMN 1.5 1.5\n", "line 7: \"COLUMN\": the column at (1.5, 1.5) stands outside the slab"},
      {"BEAM 0 0 4 3 WIDTH 0.2 DEPTH 0.5\n", "line 6: \"BEAM\": the beam from (0, 0) to (4, 3) is slanted; it must run along X or Y"},
      {"BEAM 0 1 4 1 WIDTH 0.2 DEPTH 0.1\n", "line 6: \"DEPTH\": a beam's depth (0.1) counts the slab's thickness"},
      {"BEAM 0 1 4 1 WIDTH 0 DEPTH 0.5\n", "line 6: \"0\": the beam's width must be greater than 0"},
      {"BEAM 0 1 4 1 WIDTH 0.2\n", "line 6: the line ends where a dimension of the beam: WIDTH or DEPTH was expected"},
      {"BEAM 0 1 3 1 WIDTH 0.2 DEPTH 0.5\nBEAM 2 1 4 1 WIDTH 0.3 DEPTH 0.5\n",
       "line 7: \"BEAM\": the beam overlaps the beam of line 6"},
      {"OPENING 1 1 2 1 2 2 1 2\nWALL 0 1.5 4 1.5\n",
       "line 7: \"WALL\": the wall from (0, 1.5) to (4, 1.5) runs outside the slab or across an opening"},
      {"WALL 1 1 1 1\n", "line 6: \"WALL\": the wall has no length"},
      // An opening in the corner, along edges 1 and 4: no slab reaches its
      // edges there.
      {"OPENING 0 0 2 0 2 2 0 2\nCOLUMN 1 0\n", "line 7: \"COLUMN\": no part of the slab reaches the column at (1, 0): "
                                               "it stands on an opening's edge with no slab around it"},
      {"OPENING 0 0 2 0 2 2 0 2\nCOLUMN 0 0 SPRING W 100\n",
       "line 7: \"COLUMN\": no part of the slab reaches the column at (0, 0)"},
      {"OPENING 0 0 2 0 2 2 0 2\nWALL 0 0 0 1.5 FIXED\n",
       "line 7: \"WALL\": no part of the slab reaches the wall from (0, 0) to (0, 1.5): it runs along an opening's edge "
       "with no slab beside it and would hold nothing"},
      {"OPENING 1 1 2 1 2 2 1 2\nOPENING 2 1 3 1 3 2 2 2\nWALL 2 1.25 2 1.75\n",
       "line 8: \"WALL\": no part of the slab reaches the wall from (2, 1.25) to (2, 1.75)"},
      {"OPENING 0 0 2 0 2 2 0 2\nBEAM 1 0 0 0 WIDTH 0.2 DEPTH 0.5\n",
       "line 7: \"BEAM\": no part of the slab reaches the beam from (1, 0) to (0, 0): it runs along an opening's edge "
       "with no slab beside it, where no bar would carry it"},
      {"OPENING 0 0 2 0 2 2 0 2\nBEAM 0 0 4 0 WIDTH 0.2 DEPTH 0.5\n",
       "line 7: \"BEAM\": no part of the slab reaches the beam from (0, 0) to (4, 0) between (0, 0) and (2, 0): it runs"},
      {"OPENING 0 0 4 0 4 3 0 3\n", "line 6: \"OPENING\": the opening covers the whole slab, which leaves nothing to analyse"},
      {"OPENING 0 0 2 0 2 3 0 3\nOPENING 2 0 4 0 4 3 2 3\n",
       "slab.txt: the openings cover the whole slab, which leaves nothing to analyse"},
      {"EDGE 5 FIXED\n", "line 6: \"5\" names edge 5, but the model has 4 edges"},
      {"EDGE 2 HINGED\n", "line 6: \"HINGED\" is not an edge support; expected SIMPLE, FIXED or FREE"},
      {"POINT -1 4.5 1\n", "line 6: \"POINT\": the force at (4.5, 1) acts outside the slab"},
      {"LINE -1 1 1 5 1\n", "line 6: \"LINE\": the load from (1, 1) to (5, 1) runs outside the slab"},
      {"AREA -1 POLYGON 5 5 6 5 6 6\n", "line 6: \"POLYGON\": the loaded polygon covers no part of the slab"},
      {"AREA -1 POLYGON 0 0 1 1 1 0 0 1\n", "line 6: \"POLYGON\": the polygon crosses itself"},
      {"SELFWEIGHT\n", "line 6: \"SELFWEIGHT\": the self-weight needs the unit weight"},
      {"CASE 3\n", "line 6: \"3\": case 3 is out of order; expected the case number 2"},
      {"COMBO 1 \"u\" 1.4*1 + 1.5*2\n", "line 6: \"2\": combination 1 takes case 2, but the description has 1 load case"},
      {"# again\nOUTLINE 0 0 1 0 1 1 0 1\n", "line 7: \"OUTLINE\": the slab has one OUTLINE statement; the first is on line 5"},
      {"PLATE 1\n", "line 6: \"PLATE\" is not a statement; expected UNITS, MATERIAL, THICKNESS, SPACING, OUTLINE, "
                     "OPENING, EDGE, WALL, COLUMN, BEAM, TORSION, CASE, SELFWEIGHT, AREA, LINE, POINT, COMBO or END"},
      {"TORSION -1\n", "line 6: \"-1\": the factor on the torsional stiffness must not be negative"},
      {"END 1\n", "line 6: \"1\" follows a complete statement; expected the end of the line"},
  };
  for (const Mistake& m : mistakes) {
    std::string body = m.body;
    if (body.rfind("SPACING", 0) != 0 && body.rfind("OUTLINE", 0) != 0) body = plain + body;
    TempFolder folder;
    const std::string name = folder.Write("slab.txt", Header + body);
    try {
      ModelStore store;
      MeshSlab(store, ReadSlab(name));
      ADD_FAILURE() << "no error for:\n" << body;
    } catch (const EModelError& e) {
      EXPECT_NE(e.Message().find(m.message), std::string::npos) << e.Message() << "\nfor:\n" << body;
    }
  }
  // The first line must say what the file is.
  const std::pair<const char*, const char*> headers[] = {
      {"*LORVANA SLAB 2\n", "line 1: \"2\" is not a version this program reads; expected 1"},
      {"*LORVANA SLAB\n", "line 1: the line ends where the version of the slab description, 1 was expected"},
      {"*LORVANA SLAB 1 X\n", "line 1: \"X\" follows a complete statement"},
  };
  for (auto [header, message] : headers) {
    TempFolder folder;
    try {
      ReadSlab(folder.Write("slab.txt", header));
      ADD_FAILURE() << header;
    } catch (const EModelError& e) {
      EXPECT_NE(e.Message().find(message), std::string::npos) << e.Message();
    }
  }
}

TEST(SlabMesh, KeywordsInAnyCaseAndNothingReadAfterEnd) {
  const SlabDescription d = ReadSlabText("slab.txt", "*LORVANA SLAB 1\nmaterial E 30 NU 0.2\nThickness 0.2\n\n"
                                                     "spacing 1\noutline 0 0 4 0 4 3 0 3\nEnd\nPLATE 1\n");
  EXPECT_EQ(d.Thickness, 0.2);
  EXPECT_EQ(d.SpacingX, 1);
  EXPECT_EQ(d.Outline.size(), 4u);
}

TEST(SlabMesh, RecognisedByItsFirstTokens) {
  TempFolder folder;
  EXPECT_TRUE(IsSlabDescription(folder.Write("a.txt", "\n\n  *lorvana  slab 1\n")));
  EXPECT_TRUE(IsSlabDescription(folder.Write("b.txt", "*LORVANA SLAB 7\n")));
  EXPECT_FALSE(IsSlabDescription(folder.Write("c.txt", "1\n2.0E7 0.001 8.0E6 0.002\n")));
  EXPECT_FALSE(IsSlabDescription(folder.Write("d.txt", "*LORVANA 1\n")));
  EXPECT_FALSE(IsSlabDescription(folder.Write("e.txt", "")));
  EXPECT_FALSE(IsSlabDescription(folder.PathOf("missing.txt")));
}

}  // namespace
}  // namespace lorvana
