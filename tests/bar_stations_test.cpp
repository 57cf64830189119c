// The results along bars against beam formulas, and against the bars' own
// end forces at both ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/AlongBars.h"
#include "model/ReadModel.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::Fixed;
using test::Model;
using test::NoLoad;

const double EI = 20000;

ModelStore Analysed(const Model& model, const std::string& extension) {
  test::TempFolder folder;
  ModelStore store;
  ReadModel(store, folder.Write("model.txt", test::ModelText(model) + extension));
  store.AppliedLoads = store.NodalLoads;
  AssembleStiffness(store);
  AnalyseLoadCases(store);
  ComputeResultsAlongBars(store);
  return store;
}

// One bar of length L along X; the codes of its two nodes.
Model OneBar(double L, std::array<double, 3> start, std::array<double, 3> end) {
  return {{{2.0e7, 0.001, 8.0e6, 0.002}}, {{0, 0, NoLoad, start}, {L, 0, NoLoad, end}}, {{1, 2, 1}}};
}

// The stations of bar b in load case c, or in combination n.
const std::vector<BarStation>& CaseStations(const ModelStore& s, int32_t c, int32_t b) {
  return s.CaseResults[c].AlongBars[b].Stations;
}
const std::vector<BarStation>& CombinationStations(const ModelStore& s, int32_t n, int32_t b) {
  return s.CombinationResults[n].AlongBars[b].Stations;
}

const BarStation& At(const std::vector<BarStation>& stations, double x, bool afterLoad = false) {
  for (const BarStation& s : stations) {
    if (std::fabs(s.X - x) < 1e-12 && (s.Kind == StationKind::AfterLoad) == afterLoad) return s;
  }
  ADD_FAILURE() << "no station at " << x;
  return stations.front();
}

TEST(BarStations, SimplySupportedBeamUnderUniformLoad) {
  // Held along Z at both ends (and against twisting): M = −qL²/8 and
  // w = 5qL⁴/384EI at mid-span, V = −qL/2 … +qL/2.
  const double L = 6, q = -4;
  ModelStore s = Analysed(OneBar(L, {0, 1, 0}, {0, 1, 0}), "*LORVANA 1\nBAR 1 UNIFORM -4\nSTATIONS 4\n");
  const std::vector<BarStation>& stations = CaseStations(s, 1, 1);
  ASSERT_EQ(stations.size(), 5u);
  EXPECT_NEAR(At(stations, 3).Moment, -q * L * L / 8, 1e-12);
  EXPECT_NEAR(At(stations, 3).Deflection, 5 * q * L * L * L * L / (384 * EI), 1e-15);
  EXPECT_NEAR(At(stations, 0).Shear, -q * L / 2, 1e-12);
  EXPECT_NEAR(At(stations, 6).Shear, q * L / 2, 1e-12);
  EXPECT_NEAR(At(stations, 1.5).Moment, -q * 1.5 * (L - 1.5) / 2, 1e-12);
  EXPECT_NEAR(At(stations, 6).Deflection, 0, 1e-15);
}

TEST(BarStations, FixedFixedBeamUnderAForceHasBothSidesOfIt) {
  // M = −2Pa²b²/L³ and w = Pa³b³/3EIL³ under the load; the shear jumps by P.
  const double L = 8, a = 3, b = 5, P = -10;
  ModelStore s = Analysed(OneBar(L, Fixed, Fixed), "*LORVANA 1\nBAR 1 POINT -10 AT 3\n");
  const std::vector<BarStation>& stations = CaseStations(s, 1, 1);
  ASSERT_EQ(stations.size(), 13u);  // 11 divisions' ends, and the load's two sides
  const BarStation &before = At(stations, a), &after = At(stations, a, true);
  EXPECT_NEAR(before.Moment, -2 * P * a * a * b * b / (L * L * L), 1e-12);
  EXPECT_NEAR(after.Moment, before.Moment, 1e-12);
  EXPECT_NEAR(after.Shear - before.Shear, P, 1e-12);
  EXPECT_NEAR(before.Deflection, P * a * a * a * b * b * b / (3 * EI * L * L * L), 1e-15);
}

TEST(BarStations, ReleasesAndTemperatureBendTheBarAsBeamTheorySays) {
  // A propped cantilever (the bending released at the end) under uniform
  // q: w(L/2) = qL⁴/192EI. A cantilever warmer at the bottom: w = αΔT·x²/2h.
  const double L = 4, q = -3, dt = 30, h = 0.5, alpha = 1e-5;
  ModelStore propped = Analysed(OneBar(L, Fixed, Fixed), "*LORVANA 1\nRELEASE 1 END MY\nBAR 1 UNIFORM -3\n");
  EXPECT_NEAR(At(CaseStations(propped, 1, 1), 2).Deflection, q * L * L * L * L / (192 * EI), 1e-15);
  EXPECT_NEAR(At(CaseStations(propped, 1, 1), 4).Moment, 0, 1e-12);
  ModelStore warm = Analysed(OneBar(L, Fixed, {1, 1, 1}), "*LORVANA 1\nBAR 1 TEMPERATURE 30 0.5 1e-5\n");
  for (double x : {0.8, 2.0, 4.0}) EXPECT_NEAR(At(CaseStations(warm, 1, 1), x).Deflection, alpha * dt * x * x / (2 * h), 1e-15);
}

TEST(BarStations, EndsMatchTheEndForcesAndCombinationsAddUp) {
  // Every load type on a grid: T(L) = −T2, M(L) = −M2, V(L) = −V2, and the
  // deflection at the ends is the nodes'.
  ModelStore s = Analysed(test::FloorGrid(3, 2),
                          "*LORVANA 1\n"
                          "RELEASE 3 START MY\n"
                          "BAR ALL UNIFORM -3.5\n"
                          "CASE 2\n"
                          "BAR 1-4 LINEAR -2 -6 FROM 0.5 TO 2.5\n"
                          "BAR 5 POINT -12 AT 1.25\n"
                          "BAR 6 MOMENT 3.5 AT 0.75\n"
                          "BAR 7 TORQUE 2.25 AT 1.5\n"
                          "BAR 8 TORQUE -1.5 FROM 0.25 TO 2\n"
                          "BAR 9 TEMPERATURE 15 0.45 1e-5\n"
                          "COMBO 1 \"ULS\" 1.35*1 + 1.5*2\n");
  for (int32_t c = 1; c <= 2; ++c) {
    const LoadCaseResults& r = s.CaseResults[c];
    for (int32_t b = 1; b <= s.BarCount; ++b) {
      SCOPED_TRACE("case " + std::to_string(c) + ", bar " + std::to_string(b));
      const std::vector<BarStation>& stations = CaseStations(s, c, b);
      const BarStation &first = stations.front(), &last = stations.back();
      EXPECT_NEAR(first.Moment, r.EndForces(b, 2), 1e-9);
      EXPECT_NEAR(last.Torsion, -r.EndForces(b, 4), 1e-9);
      EXPECT_NEAR(last.Moment, -r.EndForces(b, 5), 1e-9);
      EXPECT_NEAR(last.Shear, -r.EndForces(b, 6), 1e-9);
      EXPECT_NEAR(first.Deflection, r.Displacements[3 * s.BarStartNode[b]], 1e-15);
      EXPECT_NEAR(last.Deflection, r.Displacements[3 * s.BarEndNode[b]], 1e-12);
    }
  }
  for (int32_t b = 1; b <= s.BarCount; ++b) {
    const std::vector<BarStation> &dead = CaseStations(s, 1, b), &live = CaseStations(s, 2, b),
                                  &uls = CombinationStations(s, 1, b);
    ASSERT_EQ(uls.size(), dead.size());
    for (std::size_t i = 0; i < uls.size(); ++i) {
      EXPECT_EQ(uls[i].Moment, 1.35 * dead[i].Moment + 1.5 * live[i].Moment);
      EXPECT_EQ(uls[i].Deflection, 1.35 * dead[i].Deflection + 1.5 * live[i].Deflection);
    }
  }
}

}  // namespace
}  // namespace lorvana
