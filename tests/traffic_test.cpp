// Traffic: the search against the closed forms of a simple span, against
// the same vehicle placed by hand as POINT loads on a random deck, the
// lane's uniform load against AREA loads, and the statements' refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "analysis/Influence.h"
#include "app/RunAnalysis.h"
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

const SectionRecord Section = {2.0e7, 0.01, 8.0e6, 0.02};

ModelStore Analysed(const std::string& text) {
  TempFolder folder;
  ModelStore store;
  ReadInput(store, folder.Write("model.txt", text));
  AnalyseModel(store);
  return store;
}

std::string Number(double v) { return test::ExactText(v); }

// A simple span of 30 along X in 20 bars of 1.5, W held at both ends (and
// the torsion at the first), with its midspan moment's influence line
// (at the end of bar 10) and a lane of width 0 along it.
std::string SimpleSpan(const std::string& traffic) {
  Model model{{Section}, {}, {}};
  for (int k = 0; k <= 20; ++k) {
    const std::array<double, 3> code = k == 0 ? std::array<double, 3>{0, 1, 0}
                                       : k == 20 ? std::array<double, 3>{1, 1, 0}
                                                 : std::array<double, 3>{1, 1, 1};
    model.nodes.push_back({1.5 * k, 0, NoLoad, code});
    if (k > 0) model.bars.push_back({k, k + 1, 1});
  }
  return ModelText(model) + "*LORVANA 1\nINFLUENCE 1 \"M midspan\" BAR 10 MOMENT AT 1.5\n" +
         "LANE 1 \"girder\" 0 0 30 0 WIDTH 0\n" + traffic;
}

// The largest midspan moment of a simple span L = 30: the axles as the
// standards give them, the middle axle (or one of a tandem) at midspan,
// where the influence line L/4 = 7.5 falls by 1/2 per metre each side.
TEST(TrafficSearch, MeetsTheClosedFormsOfASimpleSpan) {
  struct Case {
    const char* name;
    std::string lines;
    double expected;
    const char* layout;
  } cases[] = {
      // 3 axles of 150 at 1.5: 150·(7.5 + 2·6.75).
      {"TB-450 axles", "TRAFFIC 1 VEHICLE TB-450 IN 1 UDL 0\n", 3150, ""},
      {"TB-450 with its impact factor", "TRAFFIC 1 VEHICLE tb-450 IN 1 UDL 0 FACTOR 1.35\n", 1.35 * 3150, ""},
      // 145·7.5 + (145 + 35)·(7.5 − 2.15), the rear spacing at its least.
      {"HL-93 truck", "TRAFFIC 1 VEHICLE \"HL-93\" IN 1 UDL 0\n", 2050.5, "truck 4.3 m"},
      // 110·(7.5 + 6.9); the wheels 1.8 apart across stand on the line.
      {"a tandem of four wheels",
       "VEHICLE \"tandem\" WHEEL 0.6 0.9 55 WHEEL 0.6 -0.9 55 WHEEL -0.6 0.9 55 WHEEL -0.6 -0.9 55\n"
       "TRAFFIC 1 VEHICLE \"tandem\" IN 1\n",
       1584, ""},
      // qL²/8.
      {"a lane load alone", "VEHICLE \"none\" WHEEL 0 0 0\nTRAFFIC 1 VEHICLE \"none\" IN 1 UDL 10\n", 1125, ""},
      // The truck, and 9.3 per metre over the whole span: 9.3·900/8.
      {"HL-93 with its lane load", "TRAFFIC 1 VEHICLE HL-93 IN 1\n", 2050.5 + 1046.25, "truck 4.3 m"},
      // 5 per m² over the 3 m lane, 15 per metre, but off the 6 m
      // footprint from 12 to 18: 15·(112.5 − 2·(7.5² − 6²)/2... ) = 15·72.
      {"TB-450 with its surround", "TRAFFIC 1 VEHICLE TB-450 IN 1\n", 3150 + 15 * 72.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ModelStore store = Analysed(SimpleSpan(c.lines));
    const TrafficExtremes& found = store.Traffic.Results[1][1];
    EXPECT_NEAR(found.Max.Value, c.expected, 1e-9 * c.expected);
    EXPECT_EQ(found.Max.Lane, 1);
    const Vehicle& v = store.Traffic.Cases[1].Chosen;
    EXPECT_EQ(v.Layouts[static_cast<std::size_t>(found.Max.Layout)].Name, c.layout);
    // No position does harm the other way on a simple span.
    EXPECT_GE(found.Min.Value, 0);
  }
}

// ----------------------------------------------------------- a random deck

struct RandomDeck {
  Model model;
  int32_t middleNode = 0, support = 0, bar = 0;
};

// A grid of 5 × 4 nodes, 2.5 by 2 apart, each moved at random, its edge
// nodes holding W, one fully fixed; sections at random.
RandomDeck MakeDeck(uint32_t seed) {
  std::mt19937 random(seed);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  RandomDeck d;
  Model& m = d.model;
  for (int s = 0; s < 3; ++s) m.sections.push_back({uniform(1e7, 4e7), uniform(5e-4, 2e-3), 8e6, uniform(5e-4, 2e-3)});
  constexpr int nx = 5, ny = 4;
  auto node = [&](int i, int j) { return j * nx + i + 1; };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const bool edge = i == 0 || j == 0 || i == nx - 1 || j == ny - 1;
      m.nodes.push_back({2.5 * i + uniform(-0.3, 0.3), 2.0 * j + uniform(-0.3, 0.3), NoLoad,
                         edge ? std::array<double, 3>{1, 1, 0} : std::array<double, 3>{1, 1, 1}});
    }
  }
  m.nodes[0].code = {0, 0, 0};
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const int32_t section = 1 + static_cast<int32_t>(random() % 3);
      if (i + 1 < nx) m.bars.push_back({node(i, j), node(i + 1, j), section});
      if (j + 1 < ny) m.bars.push_back({node(i, j), node(i, j + 1), section});
    }
  }
  d.middleNode = node(2, 2);
  d.support = node(4, 1);
  d.bar = 1 + static_cast<int32_t>(random() % m.bars.size());
  return d;
}

// The results the surfaces are of, from a static case's results.
std::vector<double> ResultsOf(const LoadCaseResults& r, const RandomDeck& d) {
  return {r.Displacements[3 * int64_t{d.middleNode}], r.Reactions(d.support, 3), r.EndForces(d.bar, 2),
          r.EndForces(d.bar, 6)};
}

std::string Surfaces(const RandomDeck& d) {
  return "INFLUENCE 1 NODE " + std::to_string(d.middleNode) + " W\nINFLUENCE 2 REACTION " + std::to_string(d.support) +
         " W\nINFLUENCE 3 BAR " + std::to_string(d.bar) + " START BENDING\nINFLUENCE 4 BAR " + std::to_string(d.bar) +
         " END SHEAR\n";
}

// The lane and the vehicle of the random deck's cases.
struct Placement {
  double s, offset;
  int direction;
};
constexpr double LaneA[2] = {1.0, 2.6}, LaneB[2] = {9.0, 3.6};
constexpr double LaneWidth = 1.6;
struct WheelAt {
  double dx, dy, p;
};

// The wheels' POINT loads at a placement, by the search's own rules: a
// wheel beyond the lane's ends weighs nothing.
std::string PointLoads(const std::vector<WheelAt>& wheels, const Placement& at) {
  const double L = std::hypot(LaneB[0] - LaneA[0], LaneB[1] - LaneA[1]);
  const double ux = (LaneB[0] - LaneA[0]) / L, uy = (LaneB[1] - LaneA[1]) / L;
  std::string text;
  for (const WheelAt& w : wheels) {
    const double t = at.s + at.direction * w.dx, o = at.offset + at.direction * w.dy;
    if (t < 0 || t > L) continue;
    text += "POINT " + Number(-w.p) + " " + Number(LaneA[0] + t * ux - o * uy) + " " + Number(LaneA[1] + t * uy + o * ux) + "\n";
  }
  return text;
}

TEST(TrafficSearch, FindsAtLeastTheBestOfAnyPlacementAndIsThatOfItsOwn) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const RandomDeck deck = MakeDeck(seed);
    std::mt19937 random(seed + 100);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const std::vector<WheelAt> wheels = {{0.7, 0.45, uniform(20, 80)}, {0.7, -0.45, uniform(20, 80)},
                                         {-0.7, 0.45, uniform(20, 80)}, {-0.7, -0.45, uniform(20, 80)}};
    std::string vehicle = "VEHICLE \"cart\"";
    for (const WheelAt& w : wheels) vehicle += " WHEEL " + Number(w.dx) + " " + Number(w.dy) + " " + Number(w.p);
    const std::string lane = "LANE 1 " + Number(LaneA[0]) + " " + Number(LaneA[1]) + " " + Number(LaneB[0]) + " " +
                             Number(LaneB[1]) + " WIDTH " + Number(LaneWidth) + "\n";
    const std::string head = ModelText(deck.model) + "*LORVANA 1\n" + Surfaces(deck) + lane + vehicle + "\n" +
                             "TRAFFIC 1 VEHICLE \"cart\" IN 1 STEP 0.2 UDL 0\n";
    const ModelStore searched = Analysed(head);
    const Table<TrafficExtremes>& found = searched.Traffic.Results[1];

    // Random placements as static cases, and the search's own extremes.
    const double L = std::hypot(LaneB[0] - LaneA[0], LaneB[1] - LaneA[1]);
    const double room = (LaneWidth - 0.9) / 2;
    std::vector<Placement> placements;
    for (int k = 0; k < 40; ++k) placements.push_back({uniform(0, L), uniform(-room, room), random() % 2 ? 1 : -1});
    for (int64_t s = 1; s <= 4; ++s) {
      for (const TrafficPosition* p : {&found[s].Max, &found[s].Min}) placements.push_back({p->S, p->Offset, p->Direction});
    }
    std::string cases;
    for (std::size_t k = 0; k < placements.size(); ++k) {
      cases += "CASE " + std::to_string(k + 2) + "\n" + PointLoads(wheels, placements[k]);
    }
    const ModelStore placed = Analysed(ModelText(deck.model) + "*LORVANA 1\n" + cases);
    std::vector<double> scale(4, 0);
    for (int64_t s = 1; s <= 4; ++s) {
      scale[static_cast<std::size_t>(s - 1)] = std::max(std::fabs(found[s].Max.Value), std::fabs(found[s].Min.Value));
    }
    for (std::size_t k = 0; k < placements.size(); ++k) {
      const std::vector<double> r = ResultsOf(placed.CaseResults[static_cast<int32_t>(k) + 2], deck);
      for (int64_t s = 1; s <= 4; ++s) {
        const double tolerance = 1e-9 * scale[static_cast<std::size_t>(s - 1)];
        const double value = r[static_cast<std::size_t>(s - 1)];
        EXPECT_LE(value, found[s].Max.Value + tolerance) << "surface " << s << ", placement " << k;
        EXPECT_GE(value, found[s].Min.Value - tolerance) << "surface " << s << ", placement " << k;
      }
    }
    for (int64_t s = 1; s <= 4; ++s) {
      const std::size_t own = 40 + 2 * static_cast<std::size_t>(s - 1);
      const double tolerance = 1e-9 * scale[static_cast<std::size_t>(s - 1)];
      EXPECT_NEAR(ResultsOf(placed.CaseResults[static_cast<int32_t>(own) + 2], deck)[static_cast<std::size_t>(s - 1)],
                  found[s].Max.Value, tolerance) << "surface " << s;
      EXPECT_NEAR(ResultsOf(placed.CaseResults[static_cast<int32_t>(own) + 3], deck)[static_cast<std::size_t>(s - 1)],
                  found[s].Min.Value, tolerance) << "surface " << s;
    }

    // A surface read at a probe is OrdinateAt to the bit.
    for (int k = 0; k < 200; ++k) {
      const DeckPlace place = LocateOnDeck(searched, {uniform(0, 10), uniform(0, 6)});
      const OrdinateProbe probe = ProbeAt(searched, place);
      for (int64_t s = 1; s <= 4; ++s) {
        const SurfaceOrdinates surface(searched, searched.Influence[s]);
        EXPECT_EQ(surface.At(probe), OrdinateAt(searched, searched.Influence[s], place));
      }
    }
  }
}

// On a rectangular grid with the lane's edges on its bars and its step
// dividing the cells, the quadrature is exact for the bilinear ordinates of
// the cells, and an AREA load is too (its force at a rectangle's centroid):
// the search's extreme equals the lane loaded by AREA, less its footprint.
TEST(TrafficSearch, LaneLoadIsTheAreaLoadOffTheFootprint) {
  Model model{{Section}, {}, {}};
  constexpr int nx = 9, ny = 4;  // cells of 1 × 1
  auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  for (int j = 0; j <= ny; ++j) {
    for (int i = 0; i <= nx; ++i) {
      const bool edge = i == 0 || j == 0 || i == nx || j == ny;
      model.nodes.push_back({1.0 * i, 1.0 * j, NoLoad, edge ? std::array<double, 3>{1, 1, 0} : std::array<double, 3>{1, 1, 1}});
      if (i < nx) model.bars.push_back({node(i, j), node(i + 1, j), 1});
      if (j < ny) model.bars.push_back({node(i, j), node(i, j + 1), 1});
    }
  }
  model.nodes[0].code = {0, 0, 0};
  const std::string grid = ModelText(model) + "*LORVANA 1\n";
  const std::string lane = "LANE 1 0 1.5 9 1.5 WIDTH 1\n";  // from y = 1 to y = 2
  const ModelStore searched = Analysed(grid + "INFLUENCE 1 NODE " + std::to_string(node(4, 2)) + " W\n" + lane +
                                       "VEHICLE \"box\" WHEEL 0 0 0 FOOTPRINT 2 1 SURROUND 10\n"
                                       "TRAFFIC 1 VEHICLE \"box\" IN 1 STEP 0.5\n");
  // η of a deflection is down, negative, everywhere: the least is the
  // whole lane less the footprint where it does most.
  const TrafficPosition& least = searched.Traffic.Results[1][1].Min;
  const double from = std::max(0.0, least.S - 1), to = std::min(9.0, least.S + 1);
  const ModelStore placed = Analysed(grid + "AREA -10 POLYGON 0 1 9 1 9 2 0 2\nAREA 10 POLYGON " + Number(from) +
                                     " 1 " + Number(to) + " 1 " + Number(to) + " 2 " + Number(from) + " 2\n");
  const double w = placed.CaseResults[1].Displacements[3 * int64_t{node(4, 2)}];
  EXPECT_NEAR(least.Value, w, 1e-12 * std::fabs(w));
  EXPECT_LT(least.Value, 0);
  // The footprint takes away least at an end, where η is nearly 0.
  EXPECT_TRUE(least.S == 0 || least.S == 9) << least.S;
}

TEST(TrafficStatements, RefuseWhatDoesNotFitTheModel) {
  const std::string span = SimpleSpan("");
  struct Case {
    std::string lines;
    std::string message;
  } cases[] = {
      {"LANE 3 0 0 30 0 WIDTH 0\n", "\"3\": lane 3 is out of order"},
      {"LANE 2 \"over the end\" 0 0 31 0 WIDTH 0\n", "line 90: \"LANE\": lane 2, at (30.0"},
      {"LANE 2 \"beside\" 0 0.5 30 0.5 WIDTH 0\n", "line 90: \"LANE\": lane 2, at (0, 0.5), is off the deck"},
      {"LANE 2 0 0 0 0 WIDTH 0\n", "\"0\": a lane must have a length"},
      {"LANE 2 0 0 30 0 WIDTH -1\n", "\"-1\": a lane's width must not be negative"},
      {"LANE 2 0 0 30 0\n", "the line ends where WIDTH and the lane's width"},
      {"TRAFFIC 1 VEHICLE \"TB-451\" IN 1\n",
       "line 90: \"TB-451\": no VEHICLE of that name comes in the file, nor in the library (TB-450, TB-240, HL-93, "
       "LM1, LM1-2, LM1-3)"},
      {"TRAFFIC 1 VEHICLE TB-450 IN 2\n", "\"2\" names lane 2, but the model has 1 lane"},
      {"TRAFFIC 1 VEHICLE TB-450 IN 1 STEP 0\n", "\"0\": the step of the vehicle's positions must be at least 0.001"},
      {"TRAFFIC 1 VEHICLE TB-450 IN 1 SPEED 3\n", "\"SPEED\" is not STEP, FACTOR or UDL"},
      {"TRAFFIC 1 VEHICLE TB-450 1\n", "\"1\" is not IN"},
      {"VEHICLE \"v\" FOOTPRINT 2 1\n", "the line ends where WHEEL and the wheel's dx, dy and load"},
      {"VEHICLE \"v\" WHEEL 0 0 1 FOOTPRINT 0 1\n", "\"0\": a footprint's length must be greater than 0"},
      {"VEHICLE \"v\" WHEEL 0 0 1\nVEHICLE \"v\" WHEEL 0 0 2\n", "line 91: \"v\": the model has a vehicle of that name already, on line 90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    TempFolder folder;
    ModelStore store;
    try {
      ReadInput(store, folder.Write("model.txt", span + c.lines));
      AnalyseModel(store);
      ADD_FAILURE() << "analysed without a message";
    } catch (const EModelError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The window reads model after model into one store: a model without
// traffic must not inherit the one before's.
TEST(TrafficStatements, AModelReadAfterAnotherKeepsNoneOfItsTraffic) {
  TempFolder folder;
  ModelStore store;
  ReadInput(store, folder.Write("first.txt", SimpleSpan("TRAFFIC 1 VEHICLE TB-450 IN 1\n")));
  AnalyseModel(store);
  ASSERT_EQ(store.Traffic.Results.Size(), 1);
  const std::string plain = SimpleSpan("");
  ReadInput(store, folder.Write("second.txt", plain.substr(0, plain.find("*LORVANA"))));
  AnalyseModel(store);
  EXPECT_FALSE(store.Traffic.Present());
  EXPECT_EQ(store.Traffic.Results.Size(), 0);
}

}  // namespace
}  // namespace lorvana
