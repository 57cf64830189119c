// Influence surfaces: against the closed forms of beams, against a static
// case of a unit force at every node and every station of random
// grillages, and the statement's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "analysis/Influence.h"
#include "app/RunAnalysis.h"
#include "model/AlongBars.h"
#include "model/Deck.h"
#include "model/Errors.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::Model;
using test::ModelText;
using test::NoLoad;
using test::TempFolder;

// One section serves every bar of the beams below; with equal spans of a single section, the
// expected influence lines in the closed forms do not depend on its stiffness values.
const SectionRecord Section = {2.0e7, 0.001, 8.0e6, 0.002};

// Read and analysed as a run does, with the solver asked for.
ModelStore Analysed(const std::string& text, SolverChoice solver = SolverChoice::Auto) {
  // The model text goes through a file because ReadInput takes a file name; the store that comes
  // back holds both the model read and its analysis.
  TempFolder folder;
  ModelStore store;
  // Set before AnalyseModel runs, so the same text can be analysed with Exact, Renumbered or
  // Sparse and the results compared.
  store.Solver = solver;
  ReadInput(store, folder.Write("model.txt", text));
  AnalyseModel(store);
  return store;
}

// Numbers are written as test::ExactText gives them, so a position read back from the model equals
// the double computed here; the == comparisons of station positions below depend on this.
std::string Number(double v) { return test::ExactText(v); }

// A beam along X on supports that hold W (and the torsion, which nothing
// loads), pinned in bending: spans of the lengths given.
Model Beam(const std::vector<double>& spans) {
  // Nodes and bars are numbered from 1. Code {0,1,0} holds RX and W and leaves RY free, since a 0
  // fixes a degree of freedom.
  Model model{{Section}, {}, {}};
  double x = 0;
  model.nodes.push_back({x, 0, NoLoad, {0, 1, 0}});
  for (double L : spans) {
    x += L;
    model.nodes.push_back({x, 0, NoLoad, {0, 1, 0}});
    // n is the new node's number, so each bar joins the previous node to it with section 1. For
    // spans {6, 6}, nodes stand at 0, 6 and 12, and the bars are (1,2) and (2,3).
    const int32_t n = static_cast<int32_t>(model.nodes.size());
    model.bars.push_back({n - 1, n, 1});
  }
  return model;
}

// ------------------------------------------------------------ closed forms

TEST(InfluenceSurface, BeamsFollowTheirClosedForms) {
  // f(bar, x) for a unit force downward at x on the bar.
  using Line = std::function<double(int32_t, double)>;
  // Worked values: for S, a unit force at mid-span of 10 gives a moment of 10/4 = 2.5 there.
  const double S = 10;  // a simple span
  const double L = 6;   // each of two continuous spans
  // On the second span, the distance from the outer support over L.
  auto far = [L](double x) { return (L - x) / L; };
  // The middle support's moment is -L·xi·(1 − xi²)/4, with xi the distance from the outer support
  // over L. Bar 2 runs from the middle node, so xi = (L − x)/L there. At xi = 0.5 with L = 6:
  // -6·0.5·0.75/4 = -0.5625.
  auto supportMoment = [&](int32_t bar, double x) {
    const double xi = bar == 1 ? x / L : far(x);
    return -L * xi * (1 - xi * xi) / 4;
  };
  struct Case {
    std::vector<double> spans;
    std::string result;
    Line line;
  } cases[] = {
      {{S}, "BAR 1 MOMENT AT 5", [&](int32_t, double x) { return x <= 5 ? x / 2 : (S - x) / 2; }},
      {{S}, "REACTION 1 W", [&](int32_t, double x) { return 1 - x / S; }},
      {{S}, "REACTION 2 W", [&](int32_t, double x) { return x / S; }},
      {{S}, "BAR 1 START SHEAR", [&](int32_t, double x) { return 1 - x / S; }},
      {{L, L}, "REACTION 2 W",
       [&](int32_t bar, double x) {
         // The middle reaction is xi·(3 − xi²)/2. It is 1 at xi = 1, over the support, and 0.6875
         // at xi = 0.5.
         const double xi = bar == 1 ? x / L : far(x);
         return xi * (3 - xi * xi) / 2;
       }},
      {{L, L}, "BAR 2 START BENDING", supportMoment},
      {{L, L}, "BAR 1 MOMENT AT 6", supportMoment},
      {{L, L}, "BAR 1 END BENDING", [&](int32_t bar, double x) { return -supportMoment(bar, x); }},
  };
  // The same model text is reused for each requested result, so each case reads and analyses its
  // own beam.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    const Model model = Beam(c.spans);
    // STATIONS 8 divides each bar into eight, so each bar has at least nine ordinates. On the span
    // of 10, the point 5 is already a station (4 × 1.25).
    const ModelStore store = Analysed(ModelText(model) + "*LORVANA 1\nSTATIONS 8\nINFLUENCE 1 \"R\" " + c.result + "\n");
    const InfluenceSurface& s = store.Influence[1];
    double peak = 0;
    // Every node is a support, which takes a force at it whole: only a
    // reaction sees it, the bars do not (a force on a bar at its end does
    // load the bar's end shear).
    for (int32_t m = 1; m <= store.NodeCount; ++m) {
      // "REACTION " has nine characters, so index 9 is the node's digit. For example, "REACTION 2
      // W" picks m = 2. This only works for single-digit nodes.
      const bool reaction = c.result.starts_with("REACTION") && c.result[9] - '0' == m;
      EXPECT_EQ(s.AtNodes[m], reaction ? 1 : 0) << "node " << m;
    }
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      EXPECT_GE(s.OnBar(b).size(), 9u);
      for (const InfluenceOrdinate& o : s.OnBar(b)) {
        EXPECT_NEAR(o.Value, c.line(b, o.X), 1e-12) << "bar " << b << " at " << o.X;
        // The peak is taken from the closed form at the ordinates the surface lists, so it stays
        // comparable with the surface's own extremes.
        peak = std::max(peak, std::fabs(c.line(b, o.X)));
      }
    }
    // The larger of |Max| and |Min| must equal the largest magnitude of the closed form over the
    // listed positions.
    EXPECT_NEAR(std::max(std::fabs(s.Max.Value), std::fabs(s.Min.Value)), peak, 1e-12);
  }
}

TEST(InfluenceSurface, TheMidspanMomentPeaksAtItsPointAndTheShearJumpsThere) {
  const Model model = Beam({10});
  // STATIONS 4 on the span of 10 gives stations at 0, 2.5, 5, 7.5 and 10. The shear at 3.3 adds
  // that point, and the shear at 10 adds nothing.
  const ModelStore store = Analysed(ModelText(model) +
                               "*LORVANA 1\nSTATIONS 4\n"
                               "INFLUENCE 1 \"M\" BAR 1 MOMENT AT 5\n"
                               "INFLUENCE 2 \"V\" BAR 1 SHEAR AT 3.3\n"
                               "INFLUENCE 3 \"V at the end\" BAR 1 SHEAR AT 10\n");
  const InfluenceSurface& moment = store.Influence[1];
  EXPECT_EQ(moment.Number, 1);
  EXPECT_EQ(moment.Name, "M");
  // A unit force at 5 gives reactions of 0.5 each, so the moment there is 0.5 × 5 = 2.5.
  EXPECT_DOUBLE_EQ(moment.Max.Value, 2.5);  // L/4
  EXPECT_EQ(moment.Max.Bar, 1);
  EXPECT_DOUBLE_EQ(moment.Max.X, 5);
  EXPECT_DOUBLE_EQ(moment.Max.PointX, 5);
  // Ties go to the first node.
  EXPECT_EQ(moment.Min.Node, 1);
  // Bar 0 with Node 1 marks an extreme taken at a node rather than on a bar. The nodes here are
  // supports, so their ordinates are 0.
  EXPECT_EQ(moment.Min.Bar, 0);
  EXPECT_EQ(moment.Min.Value, 0);

  // The stations 0, 2.5, 5, 7.5, 10 and the point 3.3 twice: the value with
  // the force there (as the results along bars read it), then the limit from
  // the end's side.
  const std::span<const InfluenceOrdinate> shear = store.Influence[2].OnBar(1);
  // Left of 3.3, the force gives -x/10; right of it, 1 − x/10. At 3.3, the two sides give -0.33
  // and 0.67, a jump of exactly the unit force.
  const double expected[][2] = {{0, 0}, {2.5, -0.25}, {3.3, -0.33}, {3.3, 0.67}, {5, 0.5}, {7.5, 0.25}, {10, 0}};
  ASSERT_EQ(shear.size(), std::size(expected));
  for (std::size_t k = 0; k < shear.size(); ++k) {
    EXPECT_DOUBLE_EQ(shear[k].X, expected[k][0]);
    EXPECT_NEAR(shear[k].Value, expected[k][1], 1e-12) << "at " << shear[k].X;
  }
  // The extremes include the limit ordinate, so Max is 0.67 and not the 0.5 of the next station.
  EXPECT_NEAR(store.Influence[2].Max.Value, 0.67, 1e-12);
  EXPECT_NEAR(store.Influence[2].Min.Value, -0.33, 1e-12);
  // Nothing comes after the bar's end: one ordinate there.
  const std::span<const InfluenceOrdinate> atEnd = store.Influence[3].OnBar(1);
  // Five ordinates: the stations alone, since 10 is already one. The force at the end gives -1,
  // the -x/10 side at x = 10.
  ASSERT_EQ(atEnd.size(), 5u);
  EXPECT_NEAR(atEnd.back().Value, -1, 1e-12);
}

// ------------------------------------------- random grillages, brute force

// A grillage on a jittered grid of nx × ny nodes: bars along the grid, some
// diagonals, either way round, three sections, supports of every kind,
// springs, releases and a modifier; its extension asks for surfaces of
// every kind.
struct RandomModel {
  Model model;
  std::string extension;  // without the load cases
};

// A seed always builds the same model. Odd seeds give nx = 5 (15 nodes), even seeds nx = 4 (12
// nodes), with three rows each.
RandomModel MakeRandom(uint32_t seed) {
  std::mt19937 random(seed);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  // Draws 1 to n inclusive, so it serves as a 1-based section or bar number.
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(1, n)(random); };
  const int nx = 4 + static_cast<int>(seed % 2), ny = 3;
  RandomModel r;
  Model& m = r.model;
  for (int s = 0; s < 3; ++s) m.sections.push_back({uniform(1e7, 4e7), uniform(5e-4, 2e-3), 8e6, uniform(5e-4, 2e-3)});
  // Nodes are numbered row by row from 1. With nx = 5, node(2, 1) = 1·5 + 2 + 1 = 8.
  auto node = [&](int i, int j) { return j * nx + i + 1; };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      // Spacing is 3 along X and 2.5 along Y, each moved by up to 0.4. Code {1,1,1} leaves the
      // node free in all three degrees of freedom.
      m.nodes.push_back({3.0 * i + uniform(-0.4, 0.4), 2.5 * j + uniform(-0.4, 0.4), NoLoad, {1, 1, 1}});
    }
  }
  // The four corners hold W only, which is what the corner reaction asked for below needs.
  for (int corner : {node(0, 0), node(nx - 1, 0), node(0, ny - 1), node(nx - 1, ny - 1)}) {
    m.nodes[static_cast<std::size_t>(corner - 1)].code = {1, 1, 0};
  }
  m.nodes[static_cast<std::size_t>(node(1, 0) - 1)].code = {0, 0, 0};        // fully fixed
  m.nodes[static_cast<std::size_t>(node(0, 1) - 1)].code = {0, 1, 0};        // torsion held too
  auto bar = [&](int a, int b) {
    // Swapping at random makes bars point either way, so start and end results are tested in both
    // directions.
    if (random() % 2) std::swap(a, b);
    m.bars.push_back({a, b, pick(3)});
  };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      // Grid bars: ny·(nx − 1) along X and nx·(ny − 1) along Y, so 17 bars for nx = 4 and 22 for
      // nx = 5.
      if (i + 1 < nx) bar(node(i, j), node(i + 1, j));
      if (j + 1 < ny) bar(node(i, j), node(i, j + 1));
    }
  }
  std::vector<int32_t> diagonals;
  for (int j = 0; j + 1 < ny; ++j) {
    for (int i = 0; i + 1 < nx; ++i) {
      // Roughly one panel in three gets no diagonal. The ones kept are recorded by their bar
      // numbers for the releases and requests below.
      if (random() % 3 == 0) continue;
      bar(node(i, j), node(i + 1, j + 1));
      // Bars are numbered from 1, so the size after the push is the new diagonal's number.
      diagonals.push_back(static_cast<int32_t>(m.bars.size()));
    }
  }
  const int32_t bars = static_cast<int32_t>(m.bars.size());
  // Both nodes are interior and free, so their reactions can be asked for only because these
  // springs give them one.
  const int32_t springW = node(1, 1), springRY = node(2, 1);
  std::string& x = r.extension;
  // Four stations put one at each quarter, which is where the "AT k/4" requests and the station
  // cases fall.
  x = "*LORVANA 1\nSTATIONS 4\n";
  x += "SPRING " + std::to_string(springW) + " W " + Number(uniform(500, 5000)) + "\n";
  x += "SPRING " + std::to_string(springRY) + " RY " + Number(uniform(500, 5000)) + "\n";
  x += "RELEASE " + std::to_string(diagonals[0]) + " START MY\n";
  x += "RELEASE " + std::to_string(diagonals[1]) + " END ALL\n";
  // The modified bar is picked at random and may be any bar, diagonals included.
  x += "MODIFY " + std::to_string(pick(bars)) + " EI 0.5 GJ 0.2\n";
  int n = 0;
  auto ask = [&](const std::string& result) { x += "INFLUENCE " + std::to_string(++n) + " \"\" " + result + "\n"; };
  for (const char* quantity : {"MOMENT", "SHEAR", "TORSION"}) {
    // Each quantity is asked at both ends and at one interior quarter chosen at random.
    for (int k : {0, 1 + static_cast<int>(random() % 3), 4}) {
      // "k/4" is a placeholder: the jitter makes lengths known only once the model is read, and
      // WithLengths puts them in.
      ask("BAR " + std::to_string(pick(bars)) + " " + quantity + " AT " + std::to_string(k) + "/4");
    }
  }
  for (const char* end : {"START", "END"}) {
    for (const char* force : {"TORSION", "BENDING", "SHEAR"}) {
      ask("BAR " + std::to_string(diagonals[1]) + " " + end + " " + force);
      ask("BAR " + std::to_string(pick(bars)) + " " + end + " " + force);
    }
  }
  // Bar diagonals[0] is released in MY at its start, so its start bending surface must be zero at
  // every place.
  ask("BAR " + std::to_string(diagonals[0]) + " START BENDING");  // released: 0 everywhere
  for (const char* dof : {"RX", "RY", "W"}) ask("NODE " + std::to_string(node(2, 2)) + " " + dof);
  // node(1, 0) is fully fixed, so all three of its reactions exist.
  for (const char* dof : {"RX", "RY", "W"}) ask("REACTION " + std::to_string(node(1, 0)) + " " + dof);
  ask("REACTION " + std::to_string(node(0, 1)) + " RX");
  ask("REACTION " + std::to_string(node(nx - 1, ny - 1)) + " W");
  ask("REACTION " + std::to_string(springW) + " W");
  ask("REACTION " + std::to_string(springRY) + " RY");
  return r;
}

// The positional model alone, read: its nodes, bars and their lengths.
ModelStore Shape(const std::string& positional) {
  // The model is read without analysis, only to learn the node count, the bar count, the lengths
  // and the node positions.
  TempFolder folder;
  ModelStore store;
  ReadInput(store, folder.Write("shape.txt", positional));
  return store;
}

// "AT k/4" stands for the k-th quarter of the bar, put in once the lengths
// are known.
std::string WithLengths(std::string text, const ModelStore& store) {
  std::size_t at = 0;
  while ((at = text.find("/4\n", at)) != std::string::npos) {
    // The start of the line holding "/4". The bar number is read from the "BAR " that follows it.
    const std::size_t line = text.rfind('\n', at) + 1;
    int32_t bar = 0, k = 0;
    std::sscanf(text.c_str() + text.find("BAR ", line), "BAR %d", &bar);
    k = text[at - 1] - '0';
    const double L = store.BarRecord[bar].Length;
    // The same expression as the station cases and the quarter search use, so the three positions
    // agree exactly. For L = 3.1 and k = 2, "2/4" becomes the text of 1.55.
    const std::string x = Number(k == 4 ? L : L * k / 4);
    // Replaces the three characters "k/4" with the position, then continues the search after the
    // inserted text.
    text.replace(at - 1, 3, x);
    at = at - 1 + x.size();
  }
  return text;
}

// The result of request r in a load case, as the cases give it.
double Result(const ModelStore& store, const LoadCaseResults& c, const InfluenceRequest& r) {
  switch (r.Kind) {
    case InfluenceKind::BarEnd: return c.EndForces(r.Target, r.Component);
    // Three entries per node, numbered from 1, so component c of node t is entry 3·(t − 1) + c.
    case InfluenceKind::Displacement: return c.Displacements[3 * (r.Target - 1) + r.Component];
    case InfluenceKind::Reaction: return c.Reactions(r.Target, r.Component);
    case InfluenceKind::AlongBar:
      for (const BarStation& s : c.AlongBars[r.Target].Stations) {
        // A point load makes two stations at its position. The one before the load is skipped, so
        // the value with the force standing there is used, as the surface gives it.
        if (s.X != r.At || s.Kind == StationKind::BeforeLoad) continue;
        return r.Quantity == AlongQuantity::Moment ? s.Moment : r.Quantity == AlongQuantity::Shear ? s.Shear : s.Torsion;
      }
      // Reached only if no station sits exactly at the requested position.
      ADD_FAILURE() << "no station at " << r.At << " on bar " << r.Target;
      return 0;
  }
  (void)store;
  return 0;
}

TEST(InfluenceSurface, EveryOrdinateIsTheResultOfAUnitForceStandingThere) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    const RandomModel random = MakeRandom(seed);
    const std::string positional = ModelText(random.model);
    const ModelStore shape = Shape(positional);
    const std::string requests = WithLengths(random.extension, shape);

    // A case per node, per station of every bar, and at one more point of
    // every bar; then a force shared out over a panel's corners.
    std::string cases;
    int32_t count = 0;
    auto newCase = [&](const std::string& loads) {
      cases += (count == 0 ? "CASE 1\n" : "CASE " + std::to_string(count + 1) + "\n") + loads;
      ++count;
    };
    // One case per node: case m holds a unit downward force at node m.
    for (int32_t m = 1; m <= shape.NodeCount; ++m) newCase("NODE " + std::to_string(m) + " 0 0 -1\n");
    // Six cases per bar follow the node cases: the five quarter stations, then the point at
    // 0.37·L. With 12 nodes, bar 3's cases are 25 to 30.
    auto firstStationCase = [&](int32_t b) { return shape.NodeCount + 1 + 6 * (b - 1); };
    std::vector<double> other(static_cast<std::size_t>(shape.BarCount) + 1);
    for (int32_t b = 1; b <= shape.BarCount; ++b) {
      const double L = shape.BarRecord[b].Length;
      // 0.37·L falls between the quarter stations, so its ordinate is not one the surface lists.
      other[static_cast<std::size_t>(b)] = 0.37 * L;
      for (int k = 0; k <= 4; ++k) {
        newCase("BAR " + std::to_string(b) + " POINT -1 AT " + Number(k == 4 ? L : L * k / 4) + "\n");
      }
      newCase("BAR " + std::to_string(b) + " POINT -1 AT " + Number(other[static_cast<std::size_t>(b)]) + "\n");
    }
    // The first panel's corners: nodes 1, 2, 2 + nx and 1 + nx. For seed 2 (nx = 4), these are 1,
    // 2, 6 and 5.
    const int32_t corners[4] = {1, 2, 2 + (seed % 2 ? 5 : 4), 1 + (seed % 2 ? 5 : 4)};
    // The weights add up to 1, so the panel case is a unit force shared out over the corners.
    const double weights[4] = {0.1, 0.2, 0.3, 0.4};
    std::string panel;
    for (int c = 0; c < 4; ++c) panel += "NODE " + std::to_string(corners[c]) + " 0 0 " + Number(-weights[c]) + "\n";
    newCase(panel);
    const int32_t panelCase = count;
    // Forces placed on the deck: in cells, and at a node.
    std::mt19937 draw(seed);
    std::vector<PlanePoint> points;
    // Half a unit inside the grid's nominal outline, which the jitter of
    // 0.4 leaves on the deck.
    const double width = 3.0 * (3 + seed % 2) - 1, depth = 2.5 * 2 - 1;
    for (int k = 0; k < 6; ++k) {
      points.push_back({0.5 + width * std::uniform_real_distribution<double>(0, 1)(draw),
                        0.5 + depth * std::uniform_real_distribution<double>(0, 1)(draw)});
    }
    // The seventh point lies exactly on node 7, testing a place found at a node.
    points.push_back({shape.NodeX[7], shape.NodeY[7]});
    const int32_t firstPointCase = count + 1;
    for (const PlanePoint& p : points) newCase("POINT -1 " + Number(p.x) + " " + Number(p.y) + "\n");

    // Each solver must reproduce the brute-force cases on its own.
    for (SolverChoice solver : {SolverChoice::Exact, SolverChoice::Renumbered, SolverChoice::Sparse}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", solver " + std::to_string(static_cast<int>(solver)));
      const ModelStore store = Analysed(positional + requests + cases, solver);
      // Each newCase call produced one case, so case numbers match the counts used above.
      ASSERT_EQ(store.CaseResults.Size(), count);
      const ModelExtension& x = store.Extension;
      ASSERT_GE(x.Influences.Size(), 30);
      for (int64_t n = 1; n <= x.Influences.Size(); ++n) {
        const InfluenceRequest& r = x.Influences[n];
        const InfluenceSurface& s = store.Influence[n];
        SCOPED_TRACE("surface " + std::to_string(n) + " on line " + std::to_string(r.Line));
        const double scale = std::max(std::fabs(s.Max.Value), std::fabs(s.Min.Value));
        // The tolerance is relative to the surface's largest magnitude, so a surface that is zero
        // everywhere must match exactly.
        const double tolerance = 1e-10 * scale;
        for (int32_t m = 1; m <= store.NodeCount; ++m) {
          // Case m loads node m, so its result is node m's ordinate.
          EXPECT_NEAR(s.AtNodes[m], Result(store, store.CaseResults[m], r), tolerance) << "node " << m;
        }
        for (int32_t b = 1; b <= store.BarCount; ++b) {
          const double L = store.BarRecord[b].Length;
          const std::span<const InfluenceOrdinate> along = s.OnBar(b);
          for (std::size_t k = 0; k < along.size(); ++k) {
            // The second ordinate at a point is a limit, which no force gives.
            if (k > 0 && along[k].X == along[k - 1].X) continue;
            int quarter = -1;
            for (int q = 0; q <= 4; ++q) {
              // Exact equality holds because the position in the request, the station and the case
              // were all built by the same expression.
              if (along[k].X == (q == 4 ? L : L * q / 4)) quarter = q;
            }
            ASSERT_GE(quarter, 0) << "bar " << b << " at " << along[k].X;
            // Quarter q of bar b is case firstStationCase(b) + q.
            const LoadCaseResults& c = store.CaseResults[firstStationCase(b) + quarter];
            EXPECT_NEAR(along[k].Value, Result(store, c, r), tolerance) << "bar " << b << " at " << along[k].X;
          }
          DeckPlace place;
          place.kind = DeckPlace::OnBar;
          place.Bar = b;
          place.X = other[static_cast<std::size_t>(b)];
          // Offset 5 is bar b's case at 0.37·L, a place OrdinateAt must work out between the
          // listed ordinates.
          EXPECT_NEAR(OrdinateAt(store, s, place), Result(store, store.CaseResults[firstStationCase(b) + 5], r),
                      tolerance)
              << "bar " << b << " at " << place.X;
        }
        DeckPlace cell;
        cell.kind = DeckPlace::InCell;
        // The same corners and weights as the panel case, so the cell's ordinate must equal that
        // case's result.
        cell.Count = 4;
        for (int c = 0; c < 4; ++c) {
          cell.Nodes[c] = corners[c];
          cell.Weights[c] = weights[c];
        }
        EXPECT_NEAR(OrdinateAt(store, s, cell), Result(store, store.CaseResults[panelCase], r), tolerance);
        for (std::size_t k = 0; k < points.size(); ++k) {
          // Every point lies inside the outline, so each must be found on the deck.
          const DeckPlace place = LocateOnDeck(store, points[k]);
          EXPECT_NE(place.kind, DeckPlace::Off);
          EXPECT_NEAR(OrdinateAt(store, s, place),
                      Result(store, store.CaseResults[firstPointCase + static_cast<int32_t>(k)], r), tolerance)
              << "at (" << points[k].x << ", " << points[k].y << ")";
        }
      }
    }
  }
}

TEST(InfluenceSurface, LeavesTheCasesResultsToTheBit) {
  const RandomModel random = MakeRandom(4);
  const std::string positional = ModelText(random.model);
  const std::string requests = WithLengths(random.extension, Shape(positional));
  std::string withoutSurfaces;
  // Copies every line of the requests except the INFLUENCE statements, keeping springs, releases
  // and the modifier the same.
  for (std::size_t at = 0; at < requests.size();) {
    const std::size_t end = requests.find('\n', at) + 1;
    if (requests.compare(at, 9, "INFLUENCE") != 0) withoutSurfaces += requests.substr(at, end - at);
    at = end;
  }
  // One case alone, and three.
  for (const std::string& cases : {std::string("NODE 6 0 0 -10\n"),
                                   std::string("NODE 6 0 0 -10\nCASE 2\nBAR 3 UNIFORM -2\nCASE 3\nNODE 7 1 0 0\n")}) {
    // Both runs use the same solver, so any bit of difference could only come from computing the
    // surfaces.
    const ModelStore with = Analysed(positional + requests + cases, SolverChoice::Exact);
    const ModelStore without = Analysed(positional + withoutSurfaces + cases, SolverChoice::Exact);
    ASSERT_GT(with.Influence.Size(), 0);
    ASSERT_EQ(with.CaseResults.Size(), without.CaseResults.Size());
    for (int64_t c = 1; c <= with.CaseResults.Size(); ++c) {
      const LoadCaseResults &a = with.CaseResults[c], &b = without.CaseResults[c];
      // memcmp compares the bits, so even a difference in the last place fails the test.
      EXPECT_EQ(std::memcmp(&a.Displacements[1], &b.Displacements[1], a.Displacements.Size() * sizeof(double)), 0);
      // Six end forces per bar and three reactions per node are read as one block from row 1.
      EXPECT_EQ(std::memcmp(a.EndForces.Row(1) + 1, b.EndForces.Row(1) + 1, 6 * with.BarCount * sizeof(double)), 0);
      EXPECT_EQ(std::memcmp(a.Reactions.Row(1) + 1, b.Reactions.Row(1) + 1, 3 * with.NodeCount * sizeof(double)), 0);
    }
  }
}

// ---------------------------------------------------------------- memory

TEST(InfluenceSurface, SurfacesBeyondTheMemoryAreRefusedByTheReader) {
  // 6 × 6 panels: 84 bars of 1001 stations, some 1.3 MB of ordinates a
  // surface.
  const std::string model = ModelText(test::FloorGrid(6, 6));
  // STATIONS 1000 gives each of the 84 bars 1001 stations. Every surface asks for the same node
  // result, so only their number changes.
  auto surfaces = [](int count) {
    std::string text = "*LORVANA 1\nSTATIONS 1000\n";
    for (int n = 1; n <= count; ++n) text += "INFLUENCE " + std::to_string(n) + " NODE 9 W\n";
    return text;
  };
  // Caps the model's memory for this test and lifts the cap (0) when the test ends, even on
  // failure. Against some 1.3 MB per surface, 2 surfaces fit under 40e6 and 40 (about 52 MB) do
  // not.
  struct Limit {
    Limit() { LimitModelMemory(40e6); }
    ~Limit() { LimitModelMemory(0); }
  } limit;
  TempFolder folder;
  ModelStore few;
  EXPECT_NO_THROW(ReadInput(few, folder.Write("few.txt", model + surfaces(2))));
  ModelStore many;
  try {
    ReadInput(many, folder.Write("many.txt", model + surfaces(40)));
    ADD_FAILURE() << "read without a message";
  } catch (const EModelError& e) {
    // rfind from position 0 tests that the message begins with this text.
    EXPECT_EQ(std::string(e.what()).rfind("The model is too large for this computer's memory: its influence surfaces need", 0), 0u)
        << e.what();
    EXPECT_NE(e.Detail().find("40 influence surfaces"), std::string::npos) << e.Detail();
  }
}

// ---------------------------------------------------------------- refusals

TEST(InfluenceStatement, RefusesWhatDoesNotFitTheModel) {
  const Model model = Beam({4, 4});  // nodes 1–3 hold W and RX; RY is free
  // Each case's lines follow "*LORVANA 1" after the beam, and the message must appear somewhere in
  // what the reader throws.
  struct Case {
    std::string lines;
    std::string message;
  } cases[] = {
      {"INFLUENCE 1 BAR 3 MOMENT AT 1\n", "\"3\" names bar 3, but the model has 2 bars; expected a bar number, 1 to 2"},
      {"INFLUENCE 1 NODE 0 W\n", "\"0\" names node 0, but the model has 3 nodes"},
      {"INFLUENCE 1 BAR 1 MOMENT AT 4.5\n", "\"4.5\": the position 4.5 is beyond the length of bar 1 (4)"},
      {"INFLUENCE 1 BAR 1 SHEAR AT -1\n", "\"-1\": a distance along a bar must not be negative"},
      {"INFLUENCE 1 BAR 1 SHEAR 2\n", "\"2\" is not AT"},
      {"INFLUENCE 1 BAR 1 MOMENT\n", "the line ends where AT and the distance"},
      {"INFLUENCE 1 BAR 1 START MOMENT\n", "\"MOMENT\" is not an end force; expected TORSION, BENDING or SHEAR"},
      {"INFLUENCE 1 BAR 1 MIDDLE\n", "\"MIDDLE\" is not a result along the bar or an end of the bar"},
      {"INFLUENCE 1 SUPPORT 1 W\n", "\"SUPPORT\" is not the result"},
      {"INFLUENCE 2 NODE 1 W\n", "\"2\": influence surface 2 is out of order; expected the influence surface number 1"},
      {"INFLUENCE 1 NODE 1 W\nINFLUENCE 1 NODE 2 W\n", "line 17: \"1\": influence surface 1 is repeated"},
      {"INFLUENCE 1 NODE 1 W X\n", "\"X\" follows a complete statement"},
      {"INFLUENCE 1 \"R\" REACTION 2 RY\n",
       "line 16: \"2\": node 2 is free in rotation about Y and has no spring: a reaction needs a fixed degree of "
       "freedom (block 7 fixes it with 0) or a spring"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    TempFolder folder;
    ModelStore store;
    const std::string name = folder.Write("model.txt", ModelText(model) + "*LORVANA 1\n" + c.lines);
    try {
      ReadInput(store, name);
      ADD_FAILURE() << "read without a message";
    } catch (const EModelError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // A spring given after the statement holds the degree of freedom.
  TempFolder folder;
  ModelStore store;
  // The spring comes after the statement and is still accepted, so a reaction's degree of freedom
  // is checked against the whole extension.
  ReadInput(store, folder.Write("model.txt", ModelText(model) + "*LORVANA 1\nINFLUENCE 1 REACTION 2 RY\nSPRING 2 RY 100\n"));
  EXPECT_EQ(store.Extension.Influences.Size(), 1);

  // A model changed after the reader (as the Python module may change it)
  // is checked by the analysis.
  ModelStore changed;
  ReadInput(changed, folder.Write("changed.txt", ModelText(model) + "*LORVANA 1\nINFLUENCE 1 REACTION 2 W\n"));
  // Sets node 2's third restraint, W, to 1, which frees it. The reader has already accepted the
  // request, so only the analysis can refuse it.
  changed.NodalRestraints(2, 3) = 1;
  try {
    AnalyseModel(changed);
    ADD_FAILURE() << "analysed without a message";
  } catch (const EModelError& e) {
    EXPECT_EQ(std::string(e.what()),
              "influence surface 1: node 2 is free in translation along Z and has no spring: a reaction needs a "
              "fixed degree of freedom (block 7 fixes it with 0) or a spring");
  }
}

}  // namespace
}  // namespace lorvana
