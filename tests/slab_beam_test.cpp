// Beams under a slab: the flange that works with each (the effective width
// of NBR 6118 14.6.2.2, whatever the grid's spacing), a beam's deflection
// against the T beam's closed form and the shell model at every spacing,
// the slab's moments per width, which leave the beams out, and each beam's
// forces along it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/AlongBars.h"
#include "analysis/Analysis.h"
#include "analysis/DeckLoads.h"
#include "app/RunAnalysis.h"
#include "slab/Mesh.h"
#include "slab/ReadSlab.h"
#include "slab/SlabResults.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using test::TempFolder;

ModelStore Meshed(const std::string& description) {
  TempFolder folder;
  ModelStore store;
  MeshSlab(store, ReadSlab(folder.Write("slab.txt", description)));
  return store;
}

ModelStore Analysed(const std::string& description) {
  ModelStore store = Meshed(description);
  PlaceDeckLoads(store);
  store.AppliedLoads = store.NodalLoads;
  AssembleStiffness(store);
  AnalyseLoadCases(store);
  ComputeSlabResults(store);
  return store;
}

int32_t NodeAt(const ModelStore& s, double x, double y) {
  for (int32_t n = 1; n <= s.NodeCount; ++n) {
    if (s.NodeX[n] == x && s.NodeY[n] == y) return n;
  }
  return 0;
}

// I of a T about its centroid: flange bf × h on a web bw wide, d deep in all.
double TInertia(double bf, double h, double bw, double d) {
  const double web = d - h, Af = bf * h, Aw = bw * web;
  const double zc = (Af * h / 2 + Aw * (h + web / 2)) / (Af + Aw);
  return bf * h * h * h / 12 + Af * std::pow(zc - h / 2, 2) + bw * web * web * web / 12 +
         Aw * std::pow(h + web / 2 - zc, 2);
}

// Each case: a slab 0.2 thick with a 0.2 × 0.6 beam, spacing 0.5, and the
// flange worked out by hand for the beam's bar that starts at `x`. The
// bar's own strip is 0.5 wide (0.25 on an edge); the flange's part over
// the slab beyond it belongs to the strips beside it.
TEST(SlabBeam, EffectiveFlangeOfTheBeamsBars) {
  struct Case {
    const char* what;
    const char* body;
    double x, y;           // where the probed bar starts
    double flange, onSlab; // b_f, and the part of it over the slab
    double own;
  };
  const std::vector<Case> cases = {
      {"simple span: a tenth of L each side", "OUTLINE 0 0 6 0 6 4 0 4\nBEAM 0 2 6 2 WIDTH 0.2 DEPTH 0.6\n", 2.5, 2,
       0.2 + 2 * 0.6, 1.4, 0.5},
      {"slab narrower than that", "SPACING 0.5 0.25\nOUTLINE 0 0 6 0 6 0.5 0 0.5\nBEAM 0 0.25 6 0.25 WIDTH 0.2 DEPTH 0.6\n",
       2.5, 0.25, 0.5, 0.5, 0.25},
      {"edge beam: slab on one side", "OUTLINE 0 0 6 0 6 4 0 4\nEDGE 1 FREE\nBEAM 0 0 6 0 WIDTH 0.2 DEPTH 0.6\n", 2.5, 0,
       0.2 + 0.6, 0.1 + 0.6, 0.25},
      {"half the clear distance to the next beam",
       "OUTLINE 0 0 6 0 6 4 0 4\nBEAM 0 1 6 1 WIDTH 0.2 DEPTH 0.6\nBEAM 0 2 6 2 WIDTH 0.2 DEPTH 0.6\n", 2.5, 1,
       0.2 + 0.6 + 0.4, 1.2, 0.5},
      {"one end continuous: 0.75 L", "OUTLINE 0 0 8 0 8 4 0 4\nCOLUMN 4 2\nBEAM 0 2 8 2 WIDTH 0.2 DEPTH 0.6\n", 1, 2,
       0.2 + 2 * 0.3, 0.8, 0.5},
      {"both ends continuous: 0.6 L, flange narrower than the strip",
       "OUTLINE 0 0 6 0 6 4 0 4\nCOLUMN 2 2\nCOLUMN 4 2\nBEAM 0 2 6 2 WIDTH 0.2 DEPTH 0.6\n", 3, 2, 0.2 + 2 * 0.12,
       0.44, 0.5},
      {"span next to a cantilever: 0.75 L",
       "OUTLINE 0 0 6 0 6 4 0 4\nEDGE ALL FREE\nCOLUMN 0 2\nCOLUMN 4 2\nBEAM 0 2 6 2 WIDTH 0.2 DEPTH 0.6\n", 1, 2,
       0.2 + 2 * 0.3, 0.8, 0.5},
      {"cantilever: 2 L", "OUTLINE 0 0 6 0 6 4 0 4\nEDGE ALL FREE\nCOLUMN 0 2\nCOLUMN 4 2\nBEAM 0 2 6 2 WIDTH 0.2 DEPTH 0.6\n",
       5, 2, 0.2 + 2 * 0.4, 1, 0.5},
      {"resting on nothing: its length", "OUTLINE 0 0 6 0 6 4 0 4\nEDGE ALL FREE\nBEAM 1 2 5 2 WIDTH 0.2 DEPTH 0.6\n", 2,
       2, 0.2 + 2 * 0.4, 1, 0.5},
      {"along Y", "OUTLINE 0 0 4 0 4 6 0 6\nBEAM 2 0 2 6 WIDTH 0.2 DEPTH 0.6\n", 2, 2.5, 0.2 + 2 * 0.6, 1.4, 0.5},
  };
  const double h = 0.2, h3 = h * h * h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string body = c.body;
    if (body.find("SPACING") == std::string::npos) body = "SPACING 0.5\n" + body;
    const ModelStore s = Meshed("*LORVANA SLAB 1\nMATERIAL E 30 NU 0\nTHICKNESS 0.2\nTORSION 0.5\n" + body);
    const int32_t from = NodeAt(s, c.x, c.y);
    int32_t bar = 0;
    for (int32_t b = 1; b <= s.BarCount; ++b) {
      if (s.BarStartNode[b] == from && s.Slab.Grid.Bars[b].beam > 0) bar = b;
    }
    ASSERT_GT(bar, 0);
    EXPECT_DOUBLE_EQ(s.Slab.Grid.Bars[bar].width, c.own);
    const SectionRecord& p = s.SectionProperty[s.BarRecord[bar].PropertyIndex];
    EXPECT_NEAR(p.p2, TInertia(c.flange, h, 0.2, 0.6) - (c.onSlab - c.own) * h3 / 12, 1e-14);
    // The bar's own strip's J and the web's 0.2 × 0.4 rectangle's.
    EXPECT_NEAR(p.p4, 0.5 * (c.own * h3 / 6 + 0.4 * h3 * 0.2288802083), 1e-12);
  }
}

std::string BeamSlab(double spacing) {
  char text[600];
  std::snprintf(text, sizeof text,
                "*LORVANA SLAB 1\nUNITS kN m\nMATERIAL E 3e7 NU 0.2\nTHICKNESS 0.2\nSPACING %g\n"
                "OUTLINE 0 0 8 0 8 6 0 6\nEDGE 1,2,4 FREE\nBEAM 0 0 8 0 WIDTH 0.2 DEPTH 0.6\n"
                "COLUMN 0 0 PINNED\nCOLUMN 8 0 PINNED\nAREA -10\n",
                spacing);
  return text;
}

// The 8 m × 6 m slab of validation/shell_reference.py whose front edge
// rests on a 0.2 × 0.6 beam between two columns, the back edge simply
// supported: the shell model (CalculiX S8R, 0.25 m elements) gives the
// beam's midspan deflection as −5.825 mm (−5.819 at 0.5 m). The grid's
// must not depend on the spacing, as it did when the flange was the strip
// (−7.04 mm at 1 m, −8.94 at 0.25); with the plate's rigidity in the strips
// it is within 1 % of the shell's at every spacing.
TEST(SlabBeam, EdgeBeamDeflectionAgainstTheShellAtEverySpacing) {
  const double shell = -5.825e-3;
  double previous = 0;
  for (double spacing : {1.0, 0.5, 0.25, 0.125}) {
    SCOPED_TRACE(spacing);
    const ModelStore s = Analysed(BeamSlab(spacing));
    const double w = s.Slab.CaseResults[1].W[NodeAt(s, 4, 0)];
    EXPECT_NEAR(w / shell, 1, 0.02);
    if (previous != 0) {
      EXPECT_NEAR(w / previous, 1, 0.03);
    }
    previous = w;
  }
}

// A 1 m strip on a beam along its middle, simple ends, ν = 0: a T beam
// whose flange is the whole strip (0.4 m each side of the web is less
// than L/10), 5qL⁴/384EI at midspan.
TEST(SlabBeam, TBeamGivesTheClosedForm) {
  const double L = 8, E = 3e7, q = -10;
  const double w = 5 * q * std::pow(L, 4) / (384 * E * TInertia(1, 0.2, 0.2, 0.6));
  for (double spacing : {0.5, 0.25, 0.125}) {
    SCOPED_TRACE(spacing);
    char text[400];
    std::snprintf(text, sizeof text,
                  "*LORVANA SLAB 1\nMATERIAL E 3e7 NU 0\nTHICKNESS 0.2\nSPACING %g\nOUTLINE 0 0 8 0 8 1 0 1\n"
                  "EDGE 1,3 FREE\nBEAM 0 0.5 8 0.5 WIDTH 0.2 DEPTH 0.6\nAREA -10\n",
                  spacing);
    const ModelStore s = Analysed(text);
    EXPECT_NEAR(s.Slab.CaseResults[1].W[NodeAt(s, 4, 0.5)] / w, 1, 0.01);
  }
}

// The slab's moments per width leave the beam out: a node on the beam's
// line takes mx from the strip beside it, and the extremes are the slab's,
// not the beam's moment divided by a strip's width (hundreds of kN·m/m
// here, where no slab moment reaches the beam's q·L²/8 over the slab's
// whole span, 10·8²/8 = 80).
TEST(SlabBeam, MomentsPerWidthLeaveTheBeamOut) {
  const ModelStore s = Analysed(BeamSlab(0.5));
  const SlabResults& r = s.Slab.CaseResults[1];
  for (double x = 0; x <= 8; x += 0.5) {
    SCOPED_TRACE(x);
    EXPECT_EQ(r.Mx[NodeAt(s, x, 0)], r.Mx[NodeAt(s, x, 0.5)]);
  }
  EXPECT_LT(std::abs(r.MaxMx.value), 80);
  EXPECT_LT(std::abs(r.MinMx.value), 80);
}

// A 1 m strip on a beam along its middle: the flange is the whole strip, so
// the T carries the whole load and its moment is the statics' q·x·(L − x)/2
// (10 kN/m over 8 m: 80 kN·m at midspan), of which the beam's bar carries
// part and the strips beside it the rest.
TEST(SlabBeam, EachBeamAlongItsLength) {
  ModelStore s = Meshed(
      "*LORVANA SLAB 1\nMATERIAL E 3e7 NU 0\nTHICKNESS 0.2\nSPACING 0.25\nOUTLINE 0 0 8 0 8 1 0 1\n"
      "EDGE 1,3 FREE\nBEAM 0 0.5 8 0.5 WIDTH 0.2 DEPTH 0.6\nAREA -10\n");
  PlaceDeckLoads(s);
  s.AppliedLoads = s.NodalLoads;
  AssembleStiffness(s);
  AnalyseLoadCases(s);
  ComputeResultsAlongBars(s);
  ComputeSlabResults(s);
  ASSERT_EQ(s.Slab.CaseResults[1].Beams.size(), 1u);
  const SlabBeamResults& beam = s.Slab.CaseResults[1].Beams[0];
  ASSERT_FALSE(beam.Stations.empty());
  EXPECT_EQ(beam.Stations.front().s, 0);
  EXPECT_EQ(beam.Stations.back().s, 8);
  for (const SlabBeamStation& at : beam.Stations) {
    SCOPED_TRACE(at.s);
    EXPECT_NEAR(at.Moment, 10 * at.s * (8 - at.s) / 2, 0.01 * 80);
    EXPECT_LT(std::abs(at.BarMoment), std::abs(at.Moment) + 1e-9);
  }
  EXPECT_NEAR(beam.MaxMoment.Value, 80, 0.8);
  EXPECT_NEAR(beam.MaxMoment.X, 4, 0.25);
  EXPECT_NEAR(beam.MinMoment.Value, 0, 0.8);
}

}  // namespace
}  // namespace lorvana

namespace lorvana {
namespace {

// Where two of the beam's bars meet, the end of one and the start of the
// next are one station unless the values jump there. Here the strips
// across bring their shear and torsion into the beam at every node, so
// each node that joins two bars is listed on both sides, each side
// different; a combination that multiplies nothing has no jump anywhere,
// and lists every place once.
TEST(SlabBeam, StationsWhereBarsMeet) {
  TempFolder folder;
  folder.Write("slab.txt",
               "*LORVANA SLAB 1\nMATERIAL E 3e7 NU 0\nTHICKNESS 0.2\nSPACING 0.5\nOUTLINE 0 0 4 0 4 1 0 1\n"
               "EDGE 1,3 FREE\nBEAM 0 0.5 4 0.5 WIDTH 0.2 DEPTH 0.6\nCASE 1\nAREA -10\nCOMBO 1 \"none\" 0*1\n");
  ModelStore s;
  RunAnalysis(s, folder.PathOf("slab.txt"), folder.PathOf("slab.report.txt"));
  const std::vector<SlabBeamStation>& loaded = s.Slab.CaseResults[1].Beams.at(0).Stations;
  const std::vector<SlabBeamStation>& none = s.Slab.CombinationResults[1].Beams.at(0).Stations;
  // 8 bars of 0.5: the 7 inner nodes twice, the ends once.
  std::vector<double> joints;
  for (std::size_t k = 0; k < loaded.size(); ++k) {
    ASSERT_TRUE(k == 0 || loaded[k].s >= loaded[k - 1].s) << k;
    if (k > 0 && loaded[k].s == loaded[k - 1].s) {
      joints.push_back(loaded[k].s);
      EXPECT_NE(loaded[k].Shear, loaded[k - 1].Shear) << loaded[k].s;
    }
  }
  EXPECT_EQ(joints, (std::vector<double>{0.5, 1, 1.5, 2, 2.5, 3, 3.5}));
  ASSERT_EQ(none.size(), loaded.size() - joints.size());
  for (std::size_t k = 1; k < none.size(); ++k) EXPECT_LT(none[k - 1].s, none[k].s) << k;
  EXPECT_EQ(none.front().s, 0);
  EXPECT_EQ(none.back().s, 4);
}

}  // namespace
}  // namespace lorvana
