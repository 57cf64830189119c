// Assembly of the global stiffness, the solver and the end forces, on
// models filled in by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/BarMatrices.h"
#include "analysis/reference/DenseSolver.h"
#include "model/Errors.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::BarSpec;
using test::Fixed;
using test::Free;
using test::Load;
using test::Loaded;
using test::Model;
using test::NodeSpec;
using test::NoLoad;

void Analyse(ModelStore& store) {
  AssembleStiffness(store);
  SolveDisplacements(store);
  ComputeEndForces(store);
}

// Two equal bars of length 4 along X, both far ends fixed, a force P down at
// the middle node.
const double P = 10, Span = 8, EI = 2.0e7 * 0.001;

Model TwoBars() {
  return {{{2.0e7, 0.001, 8.0e6, 0.002}},
          {{0, 0, NoLoad, Fixed}, {4, 0, {0, 0, -P}, Free}, {8, 0, NoLoad, Fixed}},
          {{1, 2, 1}, {2, 3, 1}}};
}

// Four nodes, skew bars of two sections, one of them entered backwards,
// supports of every kind and loads in all three directions.
Model SkewGrid() {
  return {{{2.37e7, 0.00137, 9.13e6, 0.00213}, {2.9e7, 0.00183, 1.17e7, 0.00291}},
          {{0, 0, NoLoad, Fixed},
           {3, 1.5, {1.5, -2.25, -10}, Free},
           {5.5, -1, {0, 0.3, 0}, {1, 1, 0}},
           {2, 4, {0.7, 0, 0}, {1, 1, 0}}},
          {{1, 2, 1}, {2, 3, 2}, {4, 2, 1}, {1, 4, 2}}};
}

double Displacement(const ModelStore& store, int32_t node, int k) { return store.Displacements[3 * (node - 1) + k]; }

std::vector<uint64_t> BitsOf(const Table<double>& table) {
  std::vector<uint64_t> bits;
  for (int64_t e = 1; e <= table.Size(); ++e) bits.push_back(std::bit_cast<uint64_t>(table[e]));
  return bits;
}

std::vector<uint64_t> BitsOf(const Matrix& matrix) {
  std::vector<uint64_t> bits;
  for (int64_t e = 1; e <= matrix.Rows() * matrix.Cols(); ++e) bits.push_back(std::bit_cast<uint64_t>(matrix[e]));
  return bits;
}

// ---------------------------------------------------------------- assembly

TEST(Assembly, SingleBarAlongXIsItsLocalStiffness) {
  Model model = TwoBars();
  model.nodes.pop_back();
  model.bars.pop_back();
  ModelStore store = Loaded(model);
  AssembleStiffness(store);
  BarMatrix k;
  BuildLocalStiffness(store, 1, k);
  ASSERT_EQ(store.GlobalStiffness.Order(), 6);
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(store.GlobalStiffness(r, c), k[r][c]) << r << "," << c;
  }
}

TEST(Assembly, TwoBarsAddAtTheSharedNode) {
  Model model = TwoBars();
  model.sections.push_back({3.0e7, 0.002, 1.2e7, 0.001});
  model.bars[1].property = 2;
  ModelStore store = Loaded(model);
  AssembleStiffness(store);
  BarMatrix k1, k2;
  BuildLocalStiffness(store, 1, k1);
  BuildLocalStiffness(store, 2, k2);
  double expected[10][10] = {};
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c) {
      expected[r][c] += k1[r][c];
      expected[r + 3][c + 3] += k2[r][c];
    }
  }
  ASSERT_EQ(store.GlobalStiffness.Order(), 9);
  for (int r = 1; r <= 9; ++r) {
    for (int c = 1; c <= 9; ++c) EXPECT_EQ(store.GlobalStiffness(r, c), expected[r][c]) << r << "," << c;
  }
}

TEST(Assembly, NoBarsGiveZeros) {
  Model model = TwoBars();
  model.bars.clear();
  ModelStore store = Loaded(model);
  store.GlobalStiffness.Shape(12, std::vector<int64_t>(13, 1));
  for (int r = 1; r <= 12; ++r) {
    for (int c = 1; c <= 12; ++c) store.GlobalStiffness.At(r, c) = 7;
  }
  AssembleStiffness(store);
  ASSERT_EQ(store.GlobalStiffness.Order(), 9);
  for (int r = 1; r <= 9; ++r) {
    for (int c = 1; c <= 9; ++c) EXPECT_EQ(store.GlobalStiffness(r, c), 0.0) << r << "," << c;
  }
}

TEST(Assembly, BarEnteredBackwardsGivesTheSameStiffness) {
  Model forwards = SkewGrid();
  Model backwards = forwards;
  for (BarSpec& bar : backwards.bars) std::swap(bar.i, bar.j);
  ModelStore a = Loaded(forwards), b = Loaded(backwards);
  AssembleStiffness(a);
  AssembleStiffness(b);
  for (int r = 1; r <= 12; ++r) {
    for (int c = 1; c <= 12; ++c) {
      EXPECT_NEAR(a.GlobalStiffness(r, c), b.GlobalStiffness(r, c), 1e-12 * std::abs(a.GlobalStiffness(r, c)))
          << r << "," << c;
    }
  }
}

TEST(Assembly, RigidBodyMotionsGiveNoForces) {
  // The whole grid moved without deforming: along Z, turned about X (a
  // point rises by y), turned about Y (a point sinks by x). Any slip in the
  // signs of the rotation or of the stiffness shows as a force.
  ModelStore store = Loaded(SkewGrid());
  AssembleStiffness(store);
  const int n = 12;
  std::vector<std::array<double, 3>> motions[3];
  for (int32_t node = 1; node <= 4; ++node) {
    const double x = store.NodeX[node], y = store.NodeY[node];
    motions[0].push_back({0, 0, 1});
    motions[1].push_back({1, 0, y});
    motions[2].push_back({0, 1, -x});
  }
  for (const auto& motion : motions) {
    for (int r = 1; r <= n; ++r) {
      double force = 0, scale = 0;
      for (int c = 1; c <= n; ++c) {
        const double term = store.GlobalStiffness(r, c) * motion[(c - 1) / 3][(c - 1) % 3];
        force += term;
        scale += std::abs(term);
      }
      EXPECT_NEAR(force, 0, 1e-12 * scale) << "row " << r;
    }
  }
}

// ------------------------------------------------- solver and end forces

TEST(SolveDisplacements, TwoBarsMatchTheClosedForm) {
  ModelStore store = Loaded(TwoBars());
  Analyse(store);
  ASSERT_EQ(store.Displacements.Size(), 9);
  const double deflection = -P * (Span * Span * Span) / (192 * EI);
  EXPECT_NEAR(Displacement(store, 2, 3), deflection, 1e-12 * std::abs(deflection));
  EXPECT_NEAR(Displacement(store, 2, 1), 0, 1e-15);
  EXPECT_NEAR(Displacement(store, 2, 2), 0, 1e-15);
  for (int32_t node : {1, 3}) {
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(Displacement(store, node, k), 0.0) << node << "," << k;
  }
}

TEST(EndForces, TwoBarsCarryHalfTheLoadEach) {
  ModelStore store = Loaded(TwoBars());
  Analyse(store);
  ASSERT_EQ(store.EndForces.Rows(), 2);
  const double expected[2][6] = {{0, -10, 5, 0, -10, -5}, {0, 10, -5, 0, 10, 5}};
  for (int b = 1; b <= 2; ++b) {
    for (int m = 1; m <= 6; ++m) EXPECT_NEAR(store.EndForces(b, m), expected[b - 1][m - 1], 1e-9) << b << "," << m;
  }
}

TEST(EndForces, BarWithoutDisplacementsHasNoForces) {
  Model model = TwoBars();
  model.nodes[1].code = Fixed;
  ModelStore store = Loaded(model);
  Analyse(store);
  for (int b = 1; b <= 2; ++b) {
    for (int m = 1; m <= 6; ++m) EXPECT_EQ(store.EndForces(b, m), 0.0) << b << "," << m;
  }
}

TEST(SolveDisplacements, EveryDegreeFixedGivesZeros) {
  Model model = SkewGrid();
  for (NodeSpec& node : model.nodes) node.code = Fixed;
  ModelStore store = Loaded(model);
  Analyse(store);
  ASSERT_EQ(store.Displacements.Size(), 12);
  for (int64_t e = 1; e <= 12; ++e) EXPECT_EQ(store.Displacements[e], 0.0) << e;
}

TEST(SolveDisplacements, NegativeZeroFixesLikeZero) {
  Model model = TwoBars();
  model.nodes[0].code = {-0.0, -0.0, -0.0};
  model.nodes[2].code = {0.0, -0.0, 0.0};
  ModelStore negative = Loaded(model), positive = Loaded(TwoBars());
  Analyse(negative);
  Analyse(positive);
  EXPECT_EQ(BitsOf(negative.Displacements), BitsOf(positive.Displacements));
  EXPECT_EQ(BitsOf(negative.EndForces), BitsOf(positive.EndForces));
}

TEST(SolveDisplacements, UncoupledRowsStillTakeTheirStep) {
  // Equation 2 has no coupling to equation 1, so its multiplier is zero,
  // yet it still takes the step: its load of −0 minus 0·(−5) turns into +0,
  // and so does its displacement. Skipping the row would leave −0.
  Model model = {{}, {{0, 0, {-5, -0.0, 0}, Free}}, {}};
  ModelStore store = Loaded(model);
  AssembleStiffness(store);
  store.GlobalStiffness.At(1, 1) = store.GlobalStiffness.At(2, 2) = store.GlobalStiffness.At(3, 3) = 1;
  SolveDisplacements(store);
  EXPECT_EQ(store.Displacements[1], -5);
  EXPECT_EQ(store.Displacements[2], 0.0);
  EXPECT_FALSE(std::signbit(store.Displacements[2]));
}

TEST(SolveDisplacements, EmptyModelDoesNothing) {
  ModelStore store;
  store.Displacements.Resize(3);
  store.Displacements[1] = 42;
  Analyse(store);
  EXPECT_EQ(store.GlobalStiffness.Order(), 0);
  EXPECT_EQ(store.Displacements.Size(), 3);
  EXPECT_EQ(store.Displacements[1], 42);
  EXPECT_EQ(store.EndForces.Rows(), 0);
}

TEST(SolveDisplacements, ReusedStoreGivesIdenticalBits) {
  // As in the window: one store for every run, a larger model first.
  ModelStore fresh = Loaded(TwoBars());
  Analyse(fresh);
  ModelStore reused = Loaded(SkewGrid());
  Analyse(reused);
  for (int run = 0; run < 2; ++run) {
    Load(reused, TwoBars());
    Analyse(reused);
    EXPECT_EQ(BitsOf(reused.Displacements), BitsOf(fresh.Displacements));
    EXPECT_EQ(BitsOf(reused.EndForces), BitsOf(fresh.EndForces));
  }
}

TEST(SolveDisplacements, ResultsIgnoreTheCallersRoundingMode) {
  ModelStore nearest = Loaded(SkewGrid()), upward = Loaded(SkewGrid());
  Analyse(nearest);
  const int mode = std::fegetround();
  std::fesetround(FE_UPWARD);
  Analyse(upward);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  std::fesetround(mode);
  EXPECT_EQ(BitsOf(upward.Displacements), BitsOf(nearest.Displacements));
  EXPECT_EQ(BitsOf(upward.EndForces), BitsOf(nearest.EndForces));
}

TEST(SolveDisplacements, KnownBitsOfASkewGrid) {
  // These values depend on the order of every operation: how the stiffness
  // terms are grouped, the two products of the assembly, the elimination,
  // and the back substitution that divides each term by the pivot on its
  // own. They were worked out apart from this program, with the same IEEE
  // double operations in the same order and no fused multiply-add; a change
  // of order moves several of them by a unit in the last place or more.
  ModelStore store = Loaded(SkewGrid());
  Analyse(store);
  const double displacements[12] = {
      0, 0, 0,                                                                     // node 1, fixed
      -0x1.a7e4d8d52421dp-16, 0x1.5c16b5d93d85ep-14, -0x1.09b02b068289ap-11,     // node 2
      -0x1.ea08599fa9d80p-13, -0x1.8b56b05a07c24p-14, 0,                         // node 3
      0x1.5446baf9cdd7ap-13,  0x1.aff9fd7a888a2p-13,  0,                         // node 4
  };
  for (int e = 1; e <= 12; ++e) {
    EXPECT_EQ(std::bit_cast<uint64_t>(store.Displacements[e]), std::bit_cast<uint64_t>(displacements[e - 1]))
        << "equation " << e << ": " << std::hexfloat << store.Displacements[e];
  }
  const struct {
    int bar;
    double forces[6];
  } bars[] = {
      {1, {-0x1.58bb29e6c8410p-4, -0x1.c7a6e5edab47cp+2, 0x1.e034306858bfep+1, 0x1.58bb29e6c8410p-4,
           -0x1.5daca681ba1f3p+2, -0x1.e034306858bfep+1}},
      {3, {-0x1.497c6057b3f60p-2, -0x1.3dd0dbd89cefcp+1, 0x1.e80d8e905fe00p+1, 0x1.497c6057b3f60p-2,
           -0x1.f2274a1594bfep+2, -0x1.e80d8e905fe00p+1}},
  };
  for (const auto& bar : bars) {
    for (int m = 1; m <= 6; ++m) {
      EXPECT_EQ(store.EndForces(bar.bar, m), bar.forces[m - 1])
          << "bar " << bar.bar << ", force " << m << ": " << std::hexfloat << store.EndForces(bar.bar, m);
    }
  }
}

// ------------------------------------------------------------------ faults

struct Fault {
  std::string what;  // class and message, "none" when the stage ends normally
  std::string detail;
};

template <typename Run>
Fault FaultOf(Run run) {
  try {
    run();
  } catch (const EOverflow& e) {
    return {"EOverflow: " + e.Message(), e.Detail()};
  } catch (const EZeroDivide& e) {
    return {"EZeroDivide: " + e.Message(), e.Detail()};
  } catch (const EInvalidOp& e) {
    return {"EInvalidOp: " + e.Message(), e.Detail()};
  }
  return {"none", ""};
}

const std::string Overflow = "EOverflow: Floating point overflow";
const std::string ZeroDivide = "EZeroDivide: Floating point division by zero";
const std::string InvalidOp = "EInvalidOp: Invalid floating point operation";

// The caller's floating-point environment at its most unusual: rounding
// down, a flag already raised, and traps on the very faults the analysis
// runs into. The stages must neither trap nor disturb any of it.
class UnusualEnvironment {
 public:
  static constexpr int Traps = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
  UnusualEnvironment() {
    std::fegetenv(&saved_);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_DOWNWARD);
    std::feraiseexcept(FE_INEXACT);
    feenableexcept(Traps);
  }
  ~UnusualEnvironment() { std::fesetenv(&saved_); }
  static bool Intact() {
    return std::fegetround() == FE_DOWNWARD && std::fetestexcept(FE_ALL_EXCEPT) == FE_INEXACT &&
           fegetexcept() == Traps;
  }

 private:
  std::fenv_t saved_;
};

Model WithLooseNode(std::array<double, 3> load, std::array<double, 3> code) {
  Model model = TwoBars();
  model.nodes.push_back({12, 0, load, code});
  return model;
}

TEST(SolveDisplacementsFaults, ZeroPivotsAndOverflows) {
  Model torsionFree = TwoBars();
  torsionFree.sections[0].p3 = 0;
  Model wisp = {{{1e-160, 1e-160, 1e-160, 1e-160}},
                {{0, 0, NoLoad, Fixed}, {1, 0, {0, 0, 1e10}, Free}},
                {{1, 2, 1}}};
  Model bare = {{}, {{0, 0, NoLoad, Free}}, {}};
  struct Case {
    const char* name;
    Model model;
    std::vector<double> stiffness;  // when given, replaces the assembled matrix
    std::string fault;
    std::string detail;
  } cases[] = {
      {"a node no bar reaches", WithLooseNode(NoLoad, Free), {}, InvalidOp,
       "node 4, rotation about X, has no stiffness: no bar stiffens it and it is not fixed"},
      {"last equation loose and loaded", WithLooseNode({0, 0, -5}, {0, 0, 1}), {}, ZeroDivide,
       "node 4, translation along Z, has no stiffness: no bar stiffens it and it is not fixed"},
      {"last equation loose, no load", WithLooseNode(NoLoad, {0, 0, 1}), {}, InvalidOp,
       "node 4, translation along Z, has no stiffness: no bar stiffens it and it is not fixed"},
      {"bars without torsional stiffness", torsionFree, {}, InvalidOp,
       "node 2, rotation about X, has no stiffness: the bars that reach it leave it free to move (a mechanism) and "
       "it is not fixed"},
      {"zero pivot over a nonzero entry", bare, {0, 1, 0, 1, 1, 0, 0, 0, 1}, ZeroDivide,
       "node 1, rotation about X, has no stiffness: no bar stiffens it and it is not fixed"},
      {"multiplier beyond doubles", bare, {1e-300, 0, 0, 1e10, 1, 0, 0, 0, 1}, Overflow,
       "the elimination of equation 1 (node 1, rotation about X) from equation 2 (node 1, rotation about Y)"},
      {"displacement beyond doubles", wisp, {}, Overflow,
       "the displacement of equation 6 (node 2, translation along Z)"},
  };
  // The program's solver finds a fault by assembling the matrix again, so
  // it only meets the assembled ones; the matrices set by hand go to the
  // solver it falls back on and to the plain one.
  const struct {
    const char* name;
    void (*solve)(ModelStore&);
  } solvers[] = {{"blocked", SolveDisplacements}, {"in order", SolveDisplacementsInOrder},
                 {"plain", SolveDisplacementsDense}};
  for (const Case& c : cases) {
    for (const auto& solver : solvers) {
      if (!c.stiffness.empty() && solver.solve == SolveDisplacements) continue;
      SCOPED_TRACE(std::string(c.name) + ", " + solver.name);
      ModelStore store = Loaded(c.model);
      AssembleStiffness(store);
      for (std::size_t e = 0; e < c.stiffness.size(); ++e) {
        store.GlobalStiffness.At(e / 3 + 1, e % 3 + 1) = c.stiffness[e];
      }
      const int64_t n = EquationCount(store);
      store.Displacements.Resize(n);
      for (int64_t e = 1; e <= n; ++e) store.Displacements[e] = 42;

      Fault fault;
      {
        UnusualEnvironment environment;
        fault = FaultOf([&] { solver.solve(store); });
        EXPECT_TRUE(UnusualEnvironment::Intact());
      }
      EXPECT_EQ(fault.what, c.fault);
      EXPECT_EQ(fault.detail.substr(0, c.detail.size()), c.detail);
      for (int64_t e = 1; e <= n; ++e) EXPECT_EQ(store.Displacements[e], 42) << "displacement " << e << " written";
    }
  }
}

TEST(AssemblyFaults, OverflowNamesTheBar) {
  // 12EI/L³ of each bar fits in a double; the two added at node 2 do not.
  Model nearTheTop = TwoBars();
  nearTheTop.sections[0] = {1e307, 1, 1, 1};
  for (NodeSpec& node : nearTheTop.nodes) node.x /= 4;
  Model huge = TwoBars();
  huge.sections[0] = {1e300, 1e10, 8.0e6, 0.002};
  struct Case {
    const char* name;
    Model model;
    std::string detail;
  } cases[] = {
      {"bar stiffness beyond doubles", huge, "bar 1 "},
      {"sum beyond doubles", nearTheTop, "bar 2 (nodes 2 to 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelStore store = Loaded(c.model);
    Fault fault;
    {
      UnusualEnvironment environment;
      fault = FaultOf([&] { AssembleStiffness(store); });
      EXPECT_TRUE(UnusualEnvironment::Intact());
    }
    EXPECT_EQ(fault.what, Overflow);
    EXPECT_EQ(fault.detail.substr(0, c.detail.size()), c.detail);
  }
}

TEST(EndForcesFaults, OverflowNamesTheBar) {
  ModelStore store = Loaded(TwoBars());
  store.Displacements.Resize(9);
  for (int64_t e = 1; e <= 9; ++e) store.Displacements[e] = 0;
  store.Displacements[9] = 1e305;  // node 3 along Z: only bar 2 feels it
  Fault fault;
  {
    UnusualEnvironment environment;
    fault = FaultOf([&] { ComputeEndForces(store); });
    EXPECT_TRUE(UnusualEnvironment::Intact());
  }
  EXPECT_EQ(fault.what, Overflow);
  EXPECT_EQ(fault.detail.substr(0, 25), "the end forces of bar 2 (");
}

}  // namespace
}  // namespace lorvana
