// The stiffness and rotation matrices of one bar.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>

#include "analysis/BarMatrices.h"
#include "model/Errors.h"

namespace lorvana {
namespace {

// A store holding one bar with the given section, length and direction.
ModelStore OneBar(SectionRecord section, double length, double cs = 1, double sn = 0) {
  ModelStore store;
  store.PropertyCount = 1;
  store.SectionProperty.Resize(1);
  store.SectionProperty[1] = section;
  store.BarCount = 1;
  store.BarRecord.Resize(1);
  store.BarRecord[1] = BarData{1, cs, sn, length};
  return store;
}

void ExpectMatrixEq(const BarMatrix& actual, const double (&expected)[6][6]) {
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(actual[r][c], expected[r - 1][c - 1]) << "entry " << r << "," << c;
  }
}

// y = A·v for 6-vectors indexed from 0.
void Apply(const BarMatrix& A, const double (&v)[6], double (&y)[6]) {
  for (int r = 1; r <= 6; ++r) {
    y[r - 1] = 0;
    for (int c = 1; c <= 6; ++c) y[r - 1] += A[r][c] * v[c - 1];
  }
}

TEST(BarMatrices, LocalStiffnessTermsAndSigns) {
  ModelStore store = OneBar({1, 1, 1, 1}, 2);
  BarMatrix k;
  BuildLocalStiffness(store, 1, k);
  const double t1 = 0.5, t2 = 2, t3 = 1.5, t4 = 1, t5 = 1.5;
  const double expected[6][6] = {
      {t1, 0, 0, -t1, 0, 0},     //
      {0, t2, -t3, 0, t4, t3},   //
      {0, -t3, t5, 0, -t3, -t5}, //
      {-t1, 0, 0, t1, 0, 0},     //
      {0, t4, -t3, 0, t2, t3},   //
      {0, t3, -t5, 0, t3, t5},   //
  };
  ExpectMatrixEq(k, expected);
}

TEST(BarMatrices, LocalStiffnessTermsKeepTheirGrouping) {
  // Each term is (c·p1)·p2 over L, L·L or (L·L)·L, rounded once. For this
  // section 6EI/L² and 12EI/L³ come out one unit apart in the last place
  // when the factors are grouped as c·(p1·p2), or divided by L one at a
  // time. The expected bits were worked out apart from this program with
  // the same IEEE double operations in the same order.
  ModelStore store = OneBar({2.1e7, 0.00137, 9.13e6, 0.00213}, std::sqrt(12.5));
  BarMatrix k;
  BuildLocalStiffness(store, 1, k);
  EXPECT_EQ(k[1][1], 0x1.57c69f85069b1p+12);  // GJ/L
  EXPECT_EQ(k[2][2], 0x1.fc96284bc7c60p+14);  // 4EI/L
  EXPECT_EQ(k[5][6], 0x1.af8ccccccccccp+13);  // 6EI/L²
  EXPECT_EQ(k[2][5], 0x1.fc96284bc7c60p+13);  // 2EI/L
  EXPECT_EQ(k[3][3], 0x1.e83e3b2a07766p+12);  // 12EI/L³
}

TEST(BarMatrices, RigidBodyMotionsGiveNoForces) {
  // A translation along z, and a turn about local y by 1 that lowers the far
  // end by L (the sign convention of the rotations about y).
  const double L = 2;
  ModelStore store = OneBar({1, 1, 1, 1}, L);
  BarMatrix k;
  BuildLocalStiffness(store, 1, k);
  const double motions[][6] = {{0, 0, 1, 0, 0, 1}, {0, 1, 0, 0, 1, -L}};
  for (const auto& u : motions) {
    double f[6];
    Apply(k, u, f);
    for (int m = 0; m < 6; ++m) EXPECT_EQ(f[m], 0.0) << "entry " << m + 1;
  }
}

TEST(BarMatrices, RotationLayout) {
  ModelStore alongX = OneBar({1, 1, 1, 1}, 1, 1, 0);
  BarMatrix T;
  BuildRotation(alongX, 1, T);
  const double identity[6][6] = {{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0},
                                 {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1}};
  ExpectMatrixEq(T, identity);

  ModelStore skew = OneBar({1, 1, 1, 1}, 5, 0.6, 0.8);
  BuildRotation(skew, 1, T);
  const double expected[6][6] = {{0.6, 0.8, 0, 0, 0, 0},  {-0.8, 0.6, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0},
                                 {0, 0, 0, 0.6, 0.8, 0},  {0, 0, 0, -0.8, 0.6, 0}, {0, 0, 0, 0, 0, 1}};
  ExpectMatrixEq(T, expected);
}

TEST(BarMatrices, RotationOfABarAlongY) {
  // Local x is global Y, so local y is −X: a turn about global Y is a turn
  // about local x, a turn about global X one about local y with the sign
  // reversed. Translations along Z stay as they are, at both ends.
  ModelStore store = OneBar({1, 1, 1, 1}, 1, 0, 1);
  BarMatrix T;
  BuildRotation(store, 1, T);
  struct Case {
    double global[6];
    double local[6];
  } cases[] = {
      {{0, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}},
      {{1, 0, 0, 0, 0, 0}, {0, -1, 0, 0, 0, 0}},
      {{0, 0, 0, 0, 1, 0}, {0, 0, 0, 1, 0, 0}},
      {{0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, -1, 0}},
      {{0, 0, 1, 0, 0, 2}, {0, 0, 1, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    double u[6];
    Apply(T, c.global, u);
    for (int m = 0; m < 6; ++m) EXPECT_EQ(u[m], c.local[m]) << "entry " << m + 1;
  }
}

// The message of the floating-point error `run` ends with, with its class;
// "none" when it ends normally.
template <typename Run>
std::string FaultOf(Run run) {
  try {
    run();
  } catch (const EOverflow& e) {
    return "EOverflow: " + e.Message();
  } catch (const EZeroDivide& e) {
    return "EZeroDivide: " + e.Message();
  } catch (const EInvalidOp& e) {
    return "EInvalidOp: " + e.Message();
  }
  return "none";
}

TEST(BarMatrices, LocalStiffnessFaults) {
  const std::string overflow = "EOverflow: Floating point overflow";
  struct Case {
    const char* name;
    SectionRecord section;
    double length;
    std::string fault;
  } cases[] = {
      {"EI beyond doubles", {1e300, 1e10, 1, 1}, 1, overflow},
      {"GJ beyond doubles", {1, 1, 1e200, 1e200}, 1, overflow},
      {"EI/L³ beyond doubles", {1e300, 1, 1, 1}, 1e-3, overflow},
      // (L·L)·L rounds to zero: 12EI over it is a division by zero, or 0/0
      // when EI is zero.
      {"cube of the length is zero", {1, 1, 1, 1}, 1e-120, "EZeroDivide: Floating point division by zero"},
      {"cube of the length is zero, no EI", {0, 1, 1, 1}, 1e-120, "EInvalidOp: Invalid floating point operation"},
      // 4EI/L overflows before 12EI/L³ divides by zero.
      {"overflow before the zero divisor", {1e200, 1, 1, 1}, 1e-120, overflow},
      {"tiny but sound", {1, 1, 1, 1}, 1e-100, "none"},
  };
  std::feclearexcept(FE_ALL_EXCEPT);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelStore store = OneBar(c.section, c.length);
    BarMatrix k;
    EXPECT_EQ(FaultOf([&] { BuildLocalStiffness(store, 1, k); }), c.fault);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << "flags left raised";
  }
}

}  // namespace
}  // namespace lorvana
