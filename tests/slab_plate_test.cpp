// The grid of a square plate against Kirchhoff's plate theory: Navier's
// double series for the simply supported plate, the tabulated values of
// Timoshenko and Woinowsky-Krieger for the clamped one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "analysis/Analysis.h"
#include "analysis/DeckLoads.h"
#include "slab/Mesh.h"
#include "slab/ReadSlab.h"
#include "slab/SlabResults.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using test::TempFolder;

// A rectangle a × 1, h = 1 and E = 12(1 − ν²) so that D = 1, under q = 1
// downwards; every value below is thus a coefficient of q·a⁴/D or q·a².
std::string Plate(double a, int divisions, const char* edges, double nu) {
  char text[500];
  std::snprintf(text, sizeof text,
                "*LORVANA SLAB 1\n"
                "MATERIAL E %.17g NU %.17g\n"
                "THICKNESS 1\n"
                "SPACING %.17g\n"
                "OUTLINE 0 0 %.17g 0 %.17g 1 0 1\n"
                "EDGE ALL %s\n"
                "AREA -1\n",
                12 * (1 - nu * nu), nu, 1.0 / divisions, a, a, edges);
  return text;
}

struct PlateResults {
  ModelStore store;
  int32_t centre = 0;     // the node at the centre
  int32_t edgeMiddle = 0; // the node at the middle of the edge y = 0
};

void Analyse(const std::string& description, PlateResults& r) {
  TempFolder folder;
  MeshSlab(r.store, ReadSlab(folder.Write("plate.txt", description)));
  PlaceDeckLoads(r.store);
  r.store.AppliedLoads = r.store.NodalLoads;
  AssembleStiffness(r.store);
  AnalyseLoadCases(r.store);
  ComputeSlabResults(r.store);
  const double middle = r.store.Slab.Description.Outline[1].x / 2;
  for (int32_t n = 1; n <= r.store.NodeCount; ++n) {
    if (r.store.NodeX[n] == middle && r.store.NodeY[n] == 0.5) r.centre = n;
    if (r.store.NodeX[n] == middle && r.store.NodeY[n] == 0) r.edgeMiddle = n;
  }
}

// Navier's series at the centre of a simply supported a × b plate, D = 1:
// w = Σ 16q/(π⁶·m·n·(m²/a² + n²/b²)²)·sin(mπ/2)·sin(nπ/2) over odd m, n,
// and from Mx = −D(w,xx + ν·w,yy), My = −D(w,yy + ν·w,xx) each term of w
// times π²((m/a)² + ν(n/b)²) and π²((n/b)² + ν(m/a)²).
struct Navier {
  double w = 0, mx = 0, my = 0;
  Navier(double a, double b, double nu) {
    const double pi = std::numbers::pi;
    for (int m = 1; m < 2000; m += 2) {
      for (int n = 1; n < 2000; n += 2) {
        const double sign = ((m / 2 + n / 2) % 2 == 0) ? 1 : -1;
        const double kx = m / a, ky = n / b, s = kx * kx + ky * ky;
        const double term = 16 / (static_cast<double>(m) * n * s * s * std::pow(pi, 6)) * sign;
        w += term;
        mx += term * pi * pi * (kx * kx + nu * ky * ky);
        my += term * pi * pi * (ky * ky + nu * kx * kx);
      }
    }
  }
};

TEST(SlabPlate, NavierSeriesGivesTheTabulatedValues) {
  // Timoshenko and Woinowsky-Krieger, table 8 (ν = 0.3): the square, and
  // b/a = 2 (w = 0.01013, Mx = 0.1017 and My = 0.0464 in q·a², a the short side).
  const Navier square(1, 1, 0), square3(1, 1, 0.3), long3(2, 1, 0.3);
  EXPECT_NEAR(square.w, 0.00406, 0.000005);
  EXPECT_NEAR(square.mx, 0.0368, 0.00005);
  EXPECT_NEAR(square3.mx, 0.0479, 0.00005);
  EXPECT_NEAR(long3.w, 0.01013, 0.000005);
  EXPECT_NEAR(long3.my, 0.1017, 0.00005);
  EXPECT_NEAR(long3.mx, 0.0464, 0.00005);
}

// The grid has the plate's rigidity D in bending and in twisting, and takes
// Poisson's coupling back in the moments, so that it converges to the plate
// at any ν; at ν = 0.2 without them the square deflected 14 % more.
TEST(SlabPlate, SimplySupportedPlatesConvergeToNavier) {
  struct Case {
    double a, nu;
    int divisions;
    double tolerance;
  };
  for (const Case& c : {Case{1, 0, 16, 0.02}, Case{1, 0, 32, 0.01}, Case{1, 0.2, 32, 0.01}, Case{2, 0, 32, 0.01},
                        Case{2, 0.2, 32, 0.01}}) {
    const Navier plate(c.a, 1, c.nu);
    PlateResults r;
    Analyse(Plate(c.a, c.divisions, "SIMPLE", c.nu), r);
    ASSERT_GT(r.centre, 0);
    const SlabResults& s = r.store.Slab.CaseResults[1];
    const double wc = -s.W[r.centre], mxc = s.Mx[r.centre], myc = s.My[r.centre];
    std::printf("simply supported %g x 1, nu %g, %d divisions: w %.3f%%, mx %.3f%%, my %.3f%%\n", c.a, c.nu,
                c.divisions, 100 * (wc / plate.w - 1), 100 * (mxc / plate.mx - 1), 100 * (myc / plate.my - 1));
    const std::string what = std::to_string(c.a) + " x 1, nu " + std::to_string(c.nu);
    EXPECT_NEAR(wc / plate.w, 1, c.tolerance) << what;
    EXPECT_NEAR(mxc / plate.mx, 1, c.tolerance) << what;
    EXPECT_NEAR(myc / plate.my, 1, c.tolerance) << what;
  }
}

// Timoshenko and Woinowsky-Krieger, table 35: w = 0.00126·q·a⁴/D and the
// moment at the middle of an edge −0.0513·q·a², neither depending on ν (w
// solves D·∇⁴w = q with w and its slope zero on the edges, and along a
// clamped edge w,xx = 0); the centre moment 0.0231·q·a² at ν = 0.3 is
// D·κ·(1 + ν), so (1.2/1.3)·0.0231 at ν = 0.2.
TEST(SlabPlate, ClampedSquareAgainstTimoshenko) {
  for (double nu : {0.0, 0.2}) {
    PlateResults r;
    Analyse(Plate(1, 32, "FIXED", nu), r);
    ASSERT_GT(r.centre, 0);
    ASSERT_GT(r.edgeMiddle, 0);
    const SlabResults& s = r.store.Slab.CaseResults[1];
    const double wc = -s.W[r.centre], me = s.My[r.edgeMiddle], mc = s.Mx[r.centre];
    const double centre = 0.0231 * (1 + nu) / 1.3;
    std::printf("clamped 32x32, nu %g: w %.3f%%, edge moment %.3f%%, centre mx %.3f%%\n", nu,
                100 * (wc / 0.00126 - 1), 100 * (me / -0.0513 - 1), 100 * (mc / centre - 1));
    EXPECT_NEAR(wc / 0.00126, 1, 0.01) << nu;
    EXPECT_NEAR(me / -0.0513, 1, 0.01) << nu;
    EXPECT_NEAR(mc / centre, 1, 0.01) << nu;
  }
}

}  // namespace
}  // namespace lorvana
