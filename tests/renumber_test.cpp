// The renumbered solver: its node order, the profile it saves, results equal
// to the exact solver's to rounding and in the file's numbering, the same
// bits on any number of threads, and auto's choice between the two.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/Renumbering.h"
#include "model/Errors.h"
#include "model/ReadModel.h"
#include "tests/Environment.h"
#include "tests/SolverRuns.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::Model;
using test::Analyse;
using test::Solved;

// The same elimination in another order: agreement to rounding, relative to
// the largest value.
constexpr double Rounding = 1e-11;

Model Path(const std::vector<std::pair<int32_t, int32_t>>& bars, int32_t nodes) {
  Model model;
  model.sections = {{2.5e7, 0.0125, 1.04e7, 0.0080}};
  for (int32_t k = 0; k < nodes; ++k) model.nodes.push_back({3.0 * k, 0, test::NoLoad, test::Free});
  for (auto [i, j] : bars) model.bars.push_back({i, j, 1});
  return model;
}

TEST(Renumbering, ReverseCuthillMcKeeOnSmallGraphs) {
  const struct {
    const char* name;
    Model model;
    std::vector<int32_t> nodes;  // place 1, 2, … holds these file nodes
  } cases[] = {
      // The path 1–5–2–4–3: from node 1, an end, along the path, reversed.
      {"a path numbered badly", Path({{1, 5}, {5, 2}, {2, 4}, {4, 3}}, 5), {3, 4, 2, 5, 1}},
      // A 3 × 3 grid row by row: the levels from the corner are its
      // diagonals, neighbours of equal degree in the order of their numbers.
      {"a 3 × 3 grid",
       Path({{1, 2}, {2, 3}, {4, 5}, {5, 6}, {7, 8}, {8, 9}, {1, 4}, {4, 7}, {2, 5}, {5, 8}, {3, 6}, {6, 9}}, 9),
       {9, 8, 6, 7, 5, 3, 4, 2, 1}},
      // Two pieces and a node no bar reaches: each piece whole, in the order
      // of its lowest node, the whole sequence reversed.
      {"two pieces and a loose node", Path({{4, 2}, {1, 3}}, 5), {5, 4, 2, 3, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int32_t> nodes = ReverseCuthillMcKee(test::Loaded(c.model));
    EXPECT_EQ(std::vector<int32_t>(nodes.begin() + 1, nodes.end()), c.nodes);
  }
}

TEST(Renumbering, AShuffledGridTakesTheProfileOfOneNumberedRowByRow) {
  const ModelStore rows = test::Loaded(test::FloorGrid(44, 44));
  const ModelStore shuffled = test::Loaded(test::FloorGrid(44, 44, 11));
  const double rowByRow = StiffnessBytes(rows, {});
  const double scattered = StiffnessBytes(shuffled, {});
  const double renumbered = StiffnessBytes(shuffled, ReverseCuthillMcKee(shuffled));
  EXPECT_LT(renumbered * 10, scattered);
  EXPECT_LE(renumbered, 1.1 * rowByRow);
  // The same order on every call: it depends on the model alone.
  EXPECT_EQ(ReverseCuthillMcKee(shuffled), ReverseCuthillMcKee(shuffled));
}

const char* const Cases =
    "*LORVANA 1\nSPRING ALL RX 5\nCASE 2 \"bars\"\nBAR 5,17 UNIFORM -2.5\nNODE 30 3 0 12\n"
    "COMBO 1 \"both\" 1.35*1 + 1.5*2\n";

TEST(Renumbering, ResultsEqualTheExactSolversToRoundingInTheFilesNumbering) {
  for (const char* extension : {"", Cases}) {
    SCOPED_TRACE(*extension ? "load cases" : "nodal loads");
    const Model model = test::FloorGrid(16, 11, 5);
    const Solved exact = Analyse(model, extension, SolverChoice::Exact);
    const Solved renumbered = Analyse(model, extension, SolverChoice::Renumbered);
    ASSERT_EQ(exact.fault, "") << exact.detail;
    ASSERT_EQ(renumbered.fault, "") << renumbered.detail;
    EXPECT_EQ(exact.solver, "");
    EXPECT_EQ(renumbered.solver, "renumbered");
    const ModelStore &a = exact.store, &b = renumbered.store;
    const int64_t n = EquationCount(a);
    test::ExpectClose(a.Displacements, b.Displacements, n, "displacement", Rounding);
    test::ExpectClose(a.EndForces, b.EndForces, 6 * int64_t{a.BarCount}, "end force", Rounding);
    test::ExpectClose(a.Reactions, b.Reactions, n, "reaction", Rounding);
    for (int64_t c = 1; c <= a.CaseResults.Size(); ++c) {
      test::ExpectClose(a.CaseResults[c].Displacements, b.CaseResults[c].Displacements, n, "case displacement", Rounding);
    }
    for (int64_t c = 1; c <= a.CombinationResults.Size(); ++c) {
      test::ExpectClose(a.CombinationResults[c].EndForces, b.CombinationResults[c].EndForces, 6 * int64_t{a.BarCount},
                  "combination end force", Rounding);
    }
  }
}

TEST(Renumbering, TheSameBitsOnAnyNumberOfThreadsAndEveryRun) {
  const Model model = test::FloorGrid(30, 24, 9);
  std::vector<Solved> runs;
  for (const char* threads : {"1", "2", "3", "1", "4"}) {
    test::ScopedEnvironment variable("LORVANA_THREADS", threads);
    runs.push_back(Analyse(model, Cases, SolverChoice::Renumbered));
    ASSERT_EQ(runs.back().fault, "") << threads;
  }
  for (const Solved& run : runs) {
    for (int64_t c = 1; c <= 2; ++c) {
      const Table<double>& a = runs[0].store.CaseResults[c].Displacements;
      const Table<double>& b = run.store.CaseResults[c].Displacements;
      ASSERT_EQ(a.Size(), b.Size());
      EXPECT_EQ(std::memcmp(&a[1], &b[1], a.Size() * sizeof(double)), 0);
    }
  }
}

TEST(Renumbering, ALooseNodeIsNamedInTheFilesNumbering) {
  Model model = test::FloorGrid(9, 7, 3);
  model.nodes.insert(model.nodes.begin() + 40, {100, 100, {0, 0, -1}, test::Free});
  for (test::BarSpec& bar : model.bars) {
    bar.i += bar.i > 40;
    bar.j += bar.j > 40;
  }
  const Solved exact = Analyse(model, "", SolverChoice::Exact);
  const Solved renumbered = Analyse(model, "", SolverChoice::Renumbered);
  EXPECT_NE(renumbered.detail.find("node 41, rotation about X, has no stiffness: no bar stiffens it"),
            std::string::npos)
      << renumbered.detail;
  EXPECT_EQ(renumbered.fault, exact.fault);
  EXPECT_EQ(renumbered.detail, exact.detail);
}

// Auto keeps the file's numbering, and with it the plain elimination's
// bits, for every model the original program could hold (2000 nodes, 1000
// bars) and for any other whose elimination is quick, however scattered its
// numbering: the scattered grids below take more than twice the renumbered
// profile. It leaves it for a grid beyond both that would take seconds.
TEST(Renumbering, AutoKeepsTheFilesNumberingWithinTheOriginalsCapacitiesOrWhereItIsQuick) {
  const struct {
    const char* name;
    Model model;
    SolverChoice choice;
    const char* solver;
    bool scattered;
  } cases[] = {
      {"row by row", test::FloorGrid(20, 16), SolverChoice::Auto, "", false},
      {"10 x 10 nodes scattered", test::FloorGrid(9, 9, 5), SolverChoice::Auto, "", true},
      {"21 x 17 nodes shuffled", test::FloorGrid(20, 16, 4), SolverChoice::Auto, "", true},
      {"25 x 25 nodes scattered, 1200 bars", test::FloorGrid(24, 24, 5), SolverChoice::Auto, "", true},
      {"45 x 45 nodes shuffled", test::FloorGrid(44, 44, 4), SolverChoice::Auto, "renumbered", true},
      {"row by row, renumbered asked for", test::FloorGrid(20, 16), SolverChoice::Renumbered, "renumbered", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ModelStore loaded = test::Loaded(c.model);
    ModelStore store = loaded;
    store.Solver = c.choice;
    test::Solve(store);
    EXPECT_EQ(SolverName(store), c.solver);
    if (c.choice == SolverChoice::Auto && *c.solver) {
      EXPECT_EQ(store.SolverNote.rfind("the file's numbering would take ", 0), 0u) << store.SolverNote;
    }
    if (*c.solver) continue;
    EXPECT_EQ(store.SolverNote, "");
    if (c.scattered) {
      EXPECT_GT(StiffnessBytes(loaded, {}), 2 * StiffnessBytes(loaded, ReverseCuthillMcKee(loaded)));
    }
    ModelStore exact = loaded;
    exact.Solver = SolverChoice::Exact;
    test::Solve(exact);
    ASSERT_EQ(store.Displacements.Size(), exact.Displacements.Size());
    EXPECT_EQ(std::memcmp(&store.Displacements[1], &exact.Displacements[1], exact.Displacements.Size() * sizeof(double)),
              0);
  }
}

TEST(Renumbering, AModelTooLargeInEveryOrderStopsBeforeTheMatrix) {
  const ModelStore shuffled = test::Loaded(test::FloorGrid(30, 30, 6));
  const double file = StiffnessBytes(shuffled, {});
  const double renumbered = StiffnessBytes(shuffled, ReverseCuthillMcKee(shuffled));
  ASSERT_LT(renumbered * 3, file);
  const struct {
    const char* name;
    double limit;
    SolverChoice choice;
    const char* solver;  // null: refused
  } cases[] = {
      {"room for the renumbered matrix alone", (file + renumbered) / 2, SolverChoice::Auto, "renumbered"},
      {"the same room, exact asked for", (file + renumbered) / 2, SolverChoice::Exact, nullptr},
      {"room for neither, nor for the sparse factor", renumbered / 20, SolverChoice::Auto, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelStore store = shuffled;
    store.Solver = c.choice;
    LimitModelMemory(c.limit);
    try {
      AssembleStiffness(store);
      EXPECT_TRUE(c.solver);
      if (c.solver) {
        EXPECT_EQ(SolverName(store), c.solver);
      }
    } catch (const EModelError& e) {
      EXPECT_FALSE(c.solver) << e.Message();
      EXPECT_EQ(e.Message().rfind("The model is too large for this computer's memory: its stiffness matrix needs", 0),
                0u)
          << e.Message();
      if (c.choice == SolverChoice::Auto) {
        EXPECT_NE(e.Detail().find("in the file's numbering the matrix takes"), std::string::npos) << e.Detail();
        EXPECT_NE(e.Detail().find(", with the nodes renumbered "), std::string::npos) << e.Detail();
      }
    }
    LimitModelMemory(0);
  }
}

}  // namespace
}  // namespace lorvana
