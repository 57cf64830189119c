// The program's solver held against the plain one: the same bits, the same
// report and the same fault, on grillages made up at random.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/BlockUpdate.h"
#include "analysis/reference/DenseSolver.h"
#include "model/Errors.h"
#include "report/Report.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::Model;

struct Outcome {
  std::string fault;  // the error's type and message, empty when the run ends normally
  std::string detail;
  ModelStore store;
  std::string report;
};

// Assembly, the solver given, end forces and the report.
Outcome Run(const Model& model, void (*solve)(ModelStore&), const test::TempFolder& folder) {
  Outcome outcome;
  outcome.store = test::Loaded(model);
  ModelStore& store = outcome.store;
  try {
    AssembleStiffness(store);
    solve(store);
    ComputeEndForces(store);
    const std::string report = folder.PathOf("report.txt");
    OutputFile file(report);
    WriteDisplacementReport(store, file);
    WriteEndForceReport(store, file);
    file.Finish();
    outcome.report = test::ReadBytes(report);
  } catch (const Exception& e) {
    outcome.fault = std::string(typeid(e).name()) + ": " + e.Message();
    outcome.detail = e.Detail();
  }
  return outcome;
}

bool SameBits(const Table<double>& a, const Table<double>& b) {
  return a.Size() == b.Size() && (a.Size() == 0 || std::memcmp(&a[1], &b[1], a.Size() * sizeof(double)) == 0);
}

void ExpectSameOutcome(const Model& model, std::map<std::string, int>& seen) {
  test::TempFolder folder;
  const Outcome fast = Run(model, SolveDisplacements, folder);
  const Outcome plain = Run(model, SolveDisplacementsDense, folder);
  EXPECT_EQ(fast.fault, plain.fault);
  EXPECT_EQ(fast.detail, plain.detail);
  EXPECT_TRUE(SameBits(fast.store.Displacements, plain.store.Displacements));
  EXPECT_EQ(fast.report, plain.report);
  if (fast.fault.empty()) {
    EXPECT_FALSE(fast.report.empty());
  }
  const bool zeroPivot = fast.detail.find("has no stiffness") != std::string::npos;
  seen[fast.fault.empty() ? "solved" : fast.fault + " / " + (zeroPivot ? "zero pivot" : fast.detail.substr(0, 18))]++;
}

TEST(SolveDisplacements, GivesThePlainSolversBitsReportsAndFaults) {
  // Mostly small models, where every kind of model and fault comes up
  // often; then larger ones, whose envelopes span many blocks.
  std::mt19937 random(20261213);
  std::map<std::string, int> seen;
  const struct {
    int models, maxPanels;
  } sizes[] = {{400, 6}, {60, 14}, {6, 26}};
  for (const auto& size : sizes) {
    for (int trial = 0; trial < size.models; ++trial) {
      const Model model = test::RandomGrillage(random, size.maxPanels);
      SCOPED_TRACE(std::to_string(model.nodes.size()) + " nodes, model " + std::to_string(trial) + " of up to " +
                   std::to_string(size.maxPanels) + " panels");
      ExpectSameOutcome(model, seen);
    }
  }
  for (uint32_t seed : {0u, 7u}) {
    SCOPED_TRACE("floor grid, seed " + std::to_string(seed));
    ExpectSameOutcome(test::FloorGrid(18, 14, seed), seen);
  }

  // Every kind of outcome must have been tried, often enough.
  std::string kinds;
  for (const auto& [kind, count] : seen) kinds += "\n  " + std::to_string(count) + "  " + kind;
  SCOPED_TRACE("outcomes:" + kinds);
  auto count = [&](const std::string& start) {
    int total = 0;
    for (const auto& [kind, n] : seen) total += kind.find(start) != std::string::npos ? n : 0;
    return total;
  };
  EXPECT_GT(count("solved"), 200);
  EXPECT_GT(count("Invalid floating point operation / zero pivot"), 10);
  EXPECT_GT(count("Floating point division by zero / zero pivot"), 3);
  EXPECT_GT(count("Floating point overflow / the elimination"), 3);
  EXPECT_GT(count("Floating point overflow / the displacement"), 3);
}

TEST(SolveDisplacements, EveryKernelGivesThePlainBits) {
  // Blocks of every kind of number a matrix can hold, zeros and subnormals
  // among them, and envelopes that start before, inside and after the block.
  constexpr int64_t B = ProfileMatrix::Block;
  std::mt19937 random(7);
  auto pick = [&]() {
    const double choices[] = {0.0, 1.0, -3.5, 1e-310, -2e-308, 7e300};
    if (random() % 3) return std::uniform_real_distribution<double>(-1e3, 1e3)(random);
    return choices[random() % 6];
  };
  for (int trial = 0; trial < 40; ++trial) {
    std::vector<double> C(B * B), A(B * B), U(B * B);
    for (double& x : C) x = pick();
    for (double& x : A) x = pick();
    for (double& x : U) x = pick();
    std::vector<int64_t> rowFirst(B), columnFirst(B);
    for (int64_t& f : rowFirst) f = static_cast<int64_t>(random() % (2 * B)) - B / 2;
    for (int64_t& f : columnFirst) f = static_cast<int64_t>(random() % (2 * B)) - B / 2;
    const int64_t steps = 1 + static_cast<int64_t>(random() % B);
    // The kernels may leave out products before the first step of a row or
    // column; the plain loop sees zeros there.
    for (int64_t r = 0; r < B; ++r) {
      for (int64_t k = 0; k < std::min(rowFirst[r], B); ++k) A[r * B + k] = 0;
      for (int64_t k = 0; k < std::min(columnFirst[r], B); ++k) U[k * B + r] = 0;
    }
    std::vector<double> expected = C;
    for (int64_t i = 0; i < B; ++i) {
      for (int64_t j = 0; j < B; ++j) {
        for (int64_t k = 0; k < steps; ++k) expected[i * B + j] = expected[i * B + j] - A[i * B + k] * U[k * B + j];
      }
    }
    for (const BlockProductKernel& kernel : BlockProductKernels()) {
      SCOPED_TRACE(std::string(kernel.name) + ", trial " + std::to_string(trial));
      std::vector<double> result = C;
      kernel.run(result.data(), A.data(), U.data(), steps, rowFirst.data(), columnFirst.data());
      EXPECT_EQ(std::memcmp(result.data(), expected.data(), B * B * sizeof(double)), 0);
    }
  }
}

}  // namespace
}  // namespace lorvana
