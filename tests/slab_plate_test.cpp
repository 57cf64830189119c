// The grid of a square plate against Kirchhoff's plate theory: Navier's
// double series for the simply supported plate, the tabulated values of
// Timoshenko and Woinowsky-Krieger for the clamped one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "analysis/Analysis.h"
#include "slab/Mesh.h"
#include "slab/ReadSlab.h"
#include "slab/SlabResults.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using test::TempFolder;

// A unit square, h = 1 and E = 12 so that D = 1 with ν = 0, under q = 1
// downwards; every value below is thus a coefficient of q·a⁴/D or q·a².
std::string Square(int divisions, const char* edges) {
  char text[400];
  std::snprintf(text, sizeof text,
                "*LORVANA SLAB 1\n"
                "MATERIAL E 12 NU 0\n"
                "THICKNESS 1\n"
                "SPACING %.17g\n"
                "OUTLINE 0 0 1 0 1 1 0 1\n"
                "EDGE ALL %s\n"
                "AREA -1\n",
                1.0 / divisions, edges);
  return text;
}

struct PlateResults {
  ModelStore store;
  int32_t centre = 0;     // the node at (0.5, 0.5)
  int32_t edgeMiddle = 0; // the node at (0.5, 0)
};

void Analyse(const std::string& description, PlateResults& r) {
  TempFolder folder;
  MeshSlab(r.store, ReadSlab(folder.Write("plate.txt", description)));
  r.store.AppliedLoads = r.store.NodalLoads;
  AssembleStiffness(r.store);
  AnalyseLoadCases(r.store);
  ComputeSlabResults(r.store);
  for (int32_t n = 1; n <= r.store.NodeCount; ++n) {
    if (r.store.NodeX[n] == 0.5 && r.store.NodeY[n] == 0.5) r.centre = n;
    if (r.store.NodeX[n] == 0.5 && r.store.NodeY[n] == 0) r.edgeMiddle = n;
  }
}

// Navier's series at the centre of a simply supported square, ν = 0:
// w = Σ 16q/(π⁶·D·m·n·(m² + n²)²)·sin(mπ/2)·sin(nπ/2), and
// Mx = −D·w_xx = Σ 16q·m²/(π⁴·m·n·(m² + n²)²)·sin(mπ/2)·sin(nπ/2), m, n odd.
void Navier(double& w, double& mx) {
  const double pi = std::numbers::pi;
  w = 0;
  mx = 0;
  for (int m = 1; m < 2000; m += 2) {
    for (int n = 1; n < 2000; n += 2) {
      const double sign = ((m / 2 + n / 2) % 2 == 0) ? 1 : -1;
      const double s = static_cast<double>(m * m + n * n);
      const double term = 16 / (static_cast<double>(m) * n * s * s) * sign;
      w += term / std::pow(pi, 6);
      mx += term * m * m / std::pow(pi, 4);
    }
  }
}

TEST(SlabPlate, NavierSeriesGivesTheTabulatedValues) {
  double w, mx;
  Navier(w, mx);
  EXPECT_NEAR(w, 0.00406, 0.000005);
  EXPECT_NEAR(mx, 0.0368, 0.00005);  // 0.0479 with ν = 0.3
}

TEST(SlabPlate, SimplySupportedSquareConvergesToNavier) {
  double w, mx;
  Navier(w, mx);
  for (auto [divisions, tolerance] : {std::pair{16, 0.02}, std::pair{32, 0.01}}) {
    PlateResults r;
    Analyse(Square(divisions, "SIMPLE"), r);
    ASSERT_GT(r.centre, 0);
    const SlabResults& s = r.store.Slab.CaseResults[1];
    const double wc = -s.W[r.centre], mxc = s.Mx[r.centre], myc = s.My[r.centre];
    std::printf("simply supported %dx%d: w %.6f (%.3f%%), mx %.6f (%.3f%%), my %.6f\n", divisions, divisions, wc,
                100 * (wc / w - 1), mxc, 100 * (mxc / mx - 1), myc);
    EXPECT_NEAR(wc / w, 1, tolerance) << divisions;
    EXPECT_NEAR(mxc / mx, 1, tolerance) << divisions;
    EXPECT_NEAR(myc / mx, 1, tolerance) << divisions;
  }
}

TEST(SlabPlate, ClampedSquareAgainstTimoshenko) {
  PlateResults r;
  Analyse(Square(32, "FIXED"), r);
  ASSERT_GT(r.centre, 0);
  ASSERT_GT(r.edgeMiddle, 0);
  const SlabResults& s = r.store.Slab.CaseResults[1];
  const double wc = -s.W[r.centre], me = s.My[r.edgeMiddle];
  std::printf("clamped 32x32: w %.6f (%.3f%%), edge moment %.6f (%.3f%%), centre mx %.6f\n", wc,
              100 * (wc / 0.00126 - 1), me, 100 * (me / -0.0513 - 1), s.Mx[r.centre]);
  EXPECT_NEAR(wc / 0.00126, 1, 0.03);
  EXPECT_NEAR(me / -0.0513, 1, 0.05);
}

}  // namespace
}  // namespace lorvana
