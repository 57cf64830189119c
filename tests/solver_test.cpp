// The program's solver held against the plain one: the same bits, the same
// report and the same fault, on grillages made up at random.
#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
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
  store.Solver = SolverChoice::Exact;  // held against the plain solver in the file's numbering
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

// The outcomes a sweep of generated models met, one line each with its count.
std::string Outcomes(const std::map<std::string, int>& seen) {
  std::string kinds = "outcomes:";
  for (const auto& [kind, count] : seen) kinds += "\n  " + std::to_string(count) + "  " + kind;
  return kinds;
}

// How many outcomes name `part`.
int CountOf(const std::map<std::string, int>& seen, const std::string& part) {
  int total = 0;
  for (const auto& [kind, n] : seen) total += kind.find(part) != std::string::npos ? n : 0;
  return total;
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
  SCOPED_TRACE(Outcomes(seen));
  auto count = [&](const std::string& part) { return CountOf(seen, part); };
  EXPECT_GT(count("solved"), 200);
  EXPECT_GT(count("Invalid floating point operation / zero pivot"), 10);
  EXPECT_GT(count("Floating point division by zero / zero pivot"), 3);
  EXPECT_GT(count("Floating point overflow / the elimination"), 3);
  EXPECT_GT(count("Floating point overflow / the displacement"), 3);
}

// Several load vectors for one model: entries like the model's own loads
// (zeros of both signs among them), on a fixed row a settlement now and
// then; now and then a case of zeros alone, whose displacements are zeros
// whose signs the −0 rules decide, and a case whose loads are so large that
// its elimination leaves the range of doubles while the others' does not.
Matrix RandomCases(std::mt19937& random, const ModelStore& store, int64_t cases) {
  auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
  const int64_t n = EquationCount(store);
  Matrix loads;
  loads.Resize(cases, n);
  const bool settlements = random() % 2 == 0;
  for (int64_t c = 1; c <= cases; ++c) {
    const int kind = static_cast<int>(random() % 8);  // 0: huge loads, 1: zeros of both signs only
    const double sign = random() % 2 ? 1 : -1;
    for (int64_t e = 1; e <= n; ++e) {
      const double choices[] = {0.0, -0.0, uniform(-50, 50), uniform(-5, 5), -0.0};
      double& load = loads(c, e);
      if (IsFixed(store.NodalRestraints[e])) {
        load = settlements && kind != 1 && random() % 3 == 0 ? uniform(-0.01, 0.01) : 0.0;
      } else if (kind == 0 && e % 3 == 0) {
        load = sign * std::pow(10.0, uniform(307.9, 308.25));
      } else {
        load = choices[random() % (kind == 1 ? 2 : 5)];
      }
    }
  }
  return loads;
}

struct CasesOutcome {
  std::string fault, detail;  // of the first case to fail, named when there are several
  int64_t faultyCase = 0;
  Matrix displacements;
};

TEST(SolveLoadCases, EachCaseGetsThePlainBitsOfItsOwnLoadVector) {
  std::mt19937 random(20261214);
  std::map<std::string, int> seen;
  const struct {
    int models, maxPanels;
  } sizes[] = {{300, 6}, {40, 14}, {4, 26}};
  for (const auto& size : sizes) {
    for (int trial = 0; trial < size.models; ++trial) {
      const Model model = test::RandomGrillage(random, size.maxPanels);
      ModelStore assembled = test::Loaded(model);
      assembled.Solver = SolverChoice::Exact;
      try {
        AssembleStiffness(assembled);
      } catch (const Exception&) {
        continue;
      }
      const int64_t cases = 1 + static_cast<int64_t>(random() % 5);
      const Matrix loads = RandomCases(random, assembled, cases);
      SCOPED_TRACE(std::to_string(model.nodes.size()) + " nodes, " + std::to_string(cases) + " cases, model " +
                   std::to_string(trial) + " of up to " + std::to_string(size.maxPanels) + " panels");

      CasesOutcome fast;
      {
        ModelStore store = assembled;
        Matrix reduced = loads;
        try {
          SolveLoadCases(store, reduced, fast.displacements);
        } catch (const Exception& e) {
          fast.fault = std::string(typeid(e).name()) + ": " + e.Message();
          fast.detail = e.Detail();
        }
      }
      // The plain elimination, one case after another, up to the first
      // that fails.
      CasesOutcome plain;
      plain.displacements.Resize(cases, EquationCount(assembled));
      for (int64_t c = 1; c <= cases && plain.fault.empty(); ++c) {
        std::vector<double> q(static_cast<std::size_t>(loads.Cols()) + 1);
        for (int64_t e = 1; e <= loads.Cols(); ++e) q[e] = loads(c, e);
        try {
          const std::vector<double> x = SolveLoadVectorDense(assembled, q);
          for (int64_t e = 1; e <= loads.Cols(); ++e) plain.displacements(c, e) = x[e];
        } catch (const Exception& e) {
          plain.fault = std::string(typeid(e).name()) + ": " + e.Message();
          plain.detail = (cases > 1 ? "load case " + std::to_string(c) + ": " : "") + e.Detail();
          plain.faultyCase = c;
        }
      }
      EXPECT_EQ(fast.fault, plain.fault);
      EXPECT_EQ(fast.detail, plain.detail);
      if (plain.fault.empty() && fast.fault.empty()) {
        ASSERT_EQ(fast.displacements.Rows(), cases);
        for (int64_t c = 1; c <= cases; ++c) {
          for (int64_t e = 1; e <= loads.Cols(); ++e) {
            const double a = fast.displacements(c, e), b = plain.displacements(c, e);
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "case " << c << ", equation " << e << ": " << a << ", " << b;
          }
        }
      }
      const bool zeroPivot = plain.detail.find("has no stiffness") != std::string::npos;
      const std::string what = plain.detail.substr(plain.faultyCase > 0 && cases > 1 ? plain.detail.find(": ") + 2 : 0);
      seen[plain.fault.empty() ? "solved" : plain.fault + " / " + (zeroPivot ? "zero pivot" : what.substr(0, 18))]++;
      if (plain.faultyCase > 1) seen["a later case fails first"]++;
      if (cases > 1 && plain.fault.empty()) seen["several cases solved"]++;
    }
  }
  SCOPED_TRACE(Outcomes(seen));
  auto count = [&](const std::string& part) { return CountOf(seen, part); };
  EXPECT_GT(count("several cases solved"), 100);
  EXPECT_GT(count("a later case fails first"), 5);
  EXPECT_GT(count("Invalid floating point operation / zero pivot"), 5);
  EXPECT_GT(count("Floating point division by zero / zero pivot"), 2);
  EXPECT_GT(count("Floating point overflow / the elimination"), 5);
  EXPECT_GT(count("Floating point overflow / the displacement"), 2);
}

TEST(SolveLoadCases, QuotientsOutsideTheReciprocalsRangeKeepThePlainBits) {
  // The back substitution of many cases divides by a pivot's reciprocal
  // only where the pivot, the row and the displacements it reaches lie
  // between 2⁻³⁰⁰ and 2³⁰⁰; elsewhere it divides. Stiffnesses and loads
  // scaled past that range, in some cases of a run and not in others, and
  // in some rows and not in others, against the plain elimination.
  const struct {
    double stiffness;             // scales the sections' moduli
    std::vector<double> scales;   // one per case: scales its loads
    bool someNodesOnly;           // the scale only on every third equation
  } runs[] = {
      {1.0, {1, 2, -3, 1e-95, 4, 5, 6, 7, 8, 1e95, 11}, false},
      {1.0, {1, 1e-200, 1e200, -1e-300, 1e-320, 2, 3, 4, 5}, true},
      {1e-200, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
      {1e200, {1, 1e200, 1e-100, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, true},
      {1.0, {0.0, -0.0, 1, 2, 3, 4, 5, 6, 7}, false},
      // Enough cases for groups of several vectors, one of them tiny.
      {1.0, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
             21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 1e-290},
       true},
      // Subnormal stiffnesses: a reciprocal of the pivot would overflow.
      {1e-315, {1e-315, -2e-315, 3e-315, 1e-316, 5e-315, 6e-315, 7e-315, 8e-315, 9e-315}, false},
  };
  for (const auto& run : runs) {
    test::Model model = test::FloorGrid(6, 5);
    for (SectionRecord& section : model.sections) {  // E, I, G, J
      section.p1 *= run.stiffness;
      section.p3 *= run.stiffness;
    }
    ModelStore assembled = test::Loaded(model);
    assembled.Solver = SolverChoice::Exact;
    AssembleStiffness(assembled);
    const int64_t n = EquationCount(assembled);
    const int64_t cases = static_cast<int64_t>(run.scales.size());
    Matrix loads;
    loads.Resize(cases, n);
    for (int64_t c = 1; c <= cases; ++c) {
      for (int64_t e = 1; e <= n; ++e) {
        if (IsFixed(assembled.NodalRestraints[e])) continue;
        const double base = e % 3 == 1 ? 0.5 * static_cast<double>(e % 7) - 1.25 : -10.0 - static_cast<double>(c);
        loads(c, e) = base * (run.someNodesOnly && e % 3 != 0 ? 1.0 : run.scales[c - 1]);
      }
    }
    ModelStore store = assembled;
    Matrix reduced = loads, displacements;
    SolveLoadCases(store, reduced, displacements);
    for (int64_t c = 1; c <= cases; ++c) {
      SCOPED_TRACE(testing::Message() << "stiffness × " << run.stiffness << ", case " << c);
      std::vector<double> q(static_cast<std::size_t>(n) + 1);
      for (int64_t e = 1; e <= n; ++e) q[e] = loads(c, e);
      const std::vector<double> x = SolveLoadVectorDense(assembled, q);
      for (int64_t e = 1; e <= n; ++e) {
        const double a = displacements(c, e), b = x[e];
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "equation " << e << ": " << a << ", " << b;
      }
    }
  }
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

TEST(SolveLoadCases, CasesBeyondTheMemoryFailBeforeAnyStep) {
  ModelStore store = test::Loaded(test::FloorGrid(4, 4));
  AssembleStiffness(store);
  const ProfileMatrix assembled = store.GlobalStiffness;
  const int64_t n = EquationCount(store);
  Matrix loads, displacements;
  loads.Resize(4000, n);  // their displacements alone take 2.4 MB
  LimitModelMemory(1e6);
  std::string message, detail;
  try {
    SolveLoadCases(store, loads, displacements);
  } catch (const EModelError& e) {
    message = e.Message();
    detail = e.Detail();
  }
  LimitModelMemory(0);
  const std::string expected =
      "The model is too large for this computer's memory: the displacements of its load cases need ";
  EXPECT_EQ(message.substr(0, expected.size()), expected);
  EXPECT_EQ(detail.substr(0, detail.find('\n')), "4000 load cases of 75 equations");
  for (int64_t r = 1; r <= n; ++r) {
    for (int64_t c = 1; c <= n; ++c) ASSERT_EQ(store.GlobalStiffness(r, c), assembled(r, c));
  }
}

TEST(SolveLoadCases, EveryKernelGivesThePlainBitsOfTheLoads) {
  // Loads of every kind, zeros of both signs among them, against multipliers
  // that may be zeros of either sign; every product counts.
  constexpr int64_t B = ProfileMatrix::Block;
  std::mt19937 random(11);
  auto pick = [&]() {
    const double choices[] = {0.0, -0.0, 1.0, -3.5, 1e-310, 7e300};
    if (random() % 3) return std::uniform_real_distribution<double>(-1e3, 1e3)(random);
    return choices[random() % 6];
  };
  for (int trial = 0; trial < 30; ++trial) {
    const int64_t width = 8 * (1 + static_cast<int64_t>(random() % 6));
    const int64_t stride = width + 8 * static_cast<int64_t>(random() % 2);
    const int64_t steps = 1 + static_cast<int64_t>(random() % B);
    std::vector<double> C(B * stride), A(B * B), U(B * stride);
    for (double& x : C) x = pick();
    for (double& x : A) x = pick();
    for (double& x : U) x = pick();
    std::vector<double> expected = C;
    for (int64_t i = 0; i < B; ++i) {
      for (int64_t c = 0; c < width; ++c) {
        for (int64_t k = 0; k < steps; ++k) {
          expected[i * stride + c] = expected[i * stride + c] - A[i * B + k] * U[k * stride + c];
        }
      }
    }
    for (const BlockProductKernel& kernel : BlockProductKernels()) {
      SCOPED_TRACE(std::string(kernel.name) + ", trial " + std::to_string(trial));
      std::vector<double> result = C;
      kernel.loads(result.data(), A.data(), U.data(), steps, width, stride);
      EXPECT_EQ(std::memcmp(result.data(), expected.data(), result.size() * sizeof(double)), 0);
    }
  }
  // A whole block row of multipliers at once: the blocks one after another,
  // each entry's products through all of them in turn.
  for (int trial = 0; trial < 20; ++trial) {
    const int64_t width = 8 * (1 + static_cast<int64_t>(random() % 6));
    const int64_t blocks = 1 + static_cast<int64_t>(random() % 4);
    std::vector<double> C(B * width), A(blocks * B * B), U(blocks * B * width);
    for (std::vector<double>* table : {&C, &A, &U}) {
      for (double& x : *table) x = pick();
    }
    std::vector<double> expected = C;
    for (int64_t i = 0; i < B; ++i) {
      for (int64_t c = 0; c < width; ++c) {
        for (int64_t k = 0; k < blocks * B; ++k) {
          const double a = A[(k / B) * B * B + i * B + k % B];
          expected[i * width + c] = expected[i * width + c] - a * U[k * width + c];
        }
      }
    }
    for (const BlockProductKernel& kernel : BlockProductKernels()) {
      SCOPED_TRACE(std::string(kernel.name) + ", a block row, trial " + std::to_string(trial));
      std::vector<double> result = C;
      kernel.loadsRow(result.data(), A.data(), U.data(), blocks, width);
      EXPECT_EQ(std::memcmp(result.data(), expected.data(), result.size() * sizeof(double)), 0);
    }
  }
}

}  // namespace
}  // namespace lorvana
