// Support reactions and the equilibrium check, on models worked out by hand
// and on the bundled floor grid.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "app/RunAnalysis.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::Fixed;
using test::Free;
using test::Model;
using test::NoLoad;

const double P = 10;
const SectionRecord Section = {2.0e7, 0.001, 8.0e6, 0.002};

// As RunAnalysis does it: the loads as read are kept before the solver
// reduces them.
void Analyse(ModelStore& store) {
  store.AppliedLoads = store.NodalLoads;
  AssembleStiffness(store);
  SolveDisplacements(store);
  ComputeEndForces(store);
  ComputeReactions(store);
}

struct Supported {
  int32_t node;
  std::array<double, 3> reaction;  // moment about X, moment about Y, force along Z
};

struct ReactionCase {
  const char* name;
  Model model;
  std::vector<Supported> expected;  // every other node has no reaction at all
};

TEST(Reactions, ModelsWorkedOutByHand) {
  const ReactionCase cases[] = {
      // Fixed at both ends, span 8, P at mid-span: each end carries P/2 and a
      // hogging moment PL/8 = 10, about −Y at the left end and +Y at the right.
      {"fixed-fixed beam",
       {{Section}, {{0, 0, NoLoad, Fixed}, {4, 0, {0, 0, -P}, Free}, {8, 0, NoLoad, Fixed}}, {{1, 2, 1}, {2, 3, 1}}},
       {{1, {0, -P * 8 / 8, P / 2}}, {3, {0, P * 8 / 8, P / 2}}}},
      // The same beam on supports that hold Z and the twist but let the ends
      // turn about Y: P/2 each, no moment, and none stored on the free
      // rotation. A force of 4 straight onto the left support goes into it.
      {"simply supported beam",
       {{Section}, {{0, 0, {0, 0, -4}, {0, 1, 0}}, {4, 0, {0, 0, -P}, Free}, {8, 0, NoLoad, {0, 1, 0}}},
        {{1, 2, 1}, {2, 3, 1}}},
       {{1, {0, 0, P / 2 + 4}}, {3, {0, 0, P / 2}}}},
      // An L cantilever, fixed at the origin: 4 along X, then 3 along Y,
      // entered backwards. A force of −6 at (4, 3) and a moment of 2 about X at
      // the corner. The support takes the force, 6, and the moments
      // −(2 + 3·(−6)) = 16 about X and −(−4·(−6)) = −24 about Y.
      {"L-shaped cantilever",
       {{Section}, {{0, 0, NoLoad, Fixed}, {4, 0, {2, 0, 0}, Free}, {4, 3, {0, 0, -6}, Free}}, {{1, 2, 1}, {3, 2, 1}}},
       {{1, {16, -24, 6}}}},
  };
  for (const ReactionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ModelStore store = test::Loaded(c.model);
    Analyse(store);
    std::vector<std::array<double, 3>> expected(c.model.nodes.size(), {0, 0, 0});
    for (const Supported& s : c.expected) expected[s.node - 1] = s.reaction;
    for (int32_t n = 1; n <= store.NodeCount; ++n) {
      for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(store.Reactions(n, k), expected[n - 1][k - 1], 1e-9) << "node " << n << ", k " << k;
      }
    }
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(store.Equilibrium.Residual[k], 0, 1e-9) << k;
  }
}

TEST(Reactions, EquilibriumOfTheFloorGridHoldsToRounding) {
  ModelStore store;
  test::TempFolder folder;
  RunAnalysis(store, std::string(LORVANA_EXAMPLES) + "/floor-grid.txt", folder.PathOf("report.txt"));
  ComputeReactions(store);
  // The scale of each sum: the magnitudes of the loads and of their moments.
  double scale[4] = {};
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const double p = std::fabs(store.AppliedLoads(n, 3));
    scale[1] += std::fabs(store.AppliedLoads(n, 1)) + std::fabs(store.NodeY[n]) * p;
    scale[2] += std::fabs(store.AppliedLoads(n, 2)) + std::fabs(store.NodeX[n]) * p;
    scale[3] += p;
  }
  const EquilibriumCheck& check = store.Equilibrium;
  for (int k = 1; k <= 3; ++k) {
    ASSERT_GT(scale[k], 0) << k;
    EXPECT_LT(std::fabs(check.Residual[k]), 1e-12 * scale[k]) << k;
    EXPECT_NEAR(check.Applied[k], -check.Reactions[k], 1e-12 * scale[k]) << k;
  }
  // The grid is loaded by forces only, all of them down.
  EXPECT_LT(check.Applied[3], 0);
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    if (store.NodalRestraints(n, 3) != 0) {
      EXPECT_EQ(store.Reactions(n, 3), 0) << n;
    }
  }
}

}  // namespace
}  // namespace lorvana
