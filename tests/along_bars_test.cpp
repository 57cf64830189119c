// The results along the bars against beam theory, the stations at the ends
// against the end forces, and the envelope of a model worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/AlongBars.h"
#include "analysis/Analysis.h"
#include "model/ReadModel.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::Fixed;
using test::Free;
using test::Model;
using test::ModelText;
using test::NoLoad;
using test::TempFolder;

// EI = 2e7·0.001 = 20000, GJ = 8e6·0.002 = 16000.
const SectionRecord Section = {2.0e7, 0.001, 8.0e6, 0.002};
const double EI = 20000;

// A node held along Z only, and one also held against turning about X
// (the axis of a bar along X), so that a lone bar does not spin.
const std::array<double, 3> Pinned = {1, 1, 0};
const std::array<double, 3> PinnedNoSpin = {0, 1, 0};

ModelStore Analysed(const Model& model, const std::string& extension) {
  TempFolder folder;
  ModelStore store;
  ReadModel(store, folder.Write("model.txt", ModelText(model) + extension));
  store.AppliedLoads = store.NodalLoads;
  AssembleStiffness(store);
  AnalyseLoadCases(store);
  ComputeResultsAlongBars(store);
  ComputeEnvelope(store);
  return store;
}

// A single bar along X from the origin.
Model OneBar(double L, std::array<double, 3> start, std::array<double, 3> end) {
  return {{Section}, {{0, 0, NoLoad, start}, {L, 0, NoLoad, end}}, {{1, 2, 1}}};
}

// The station at x of the given kind; fails the test when there is none.
const BarStation& At(const BarResultsAlong& bar, double x, StationKind kind = StationKind::Division) {
  for (const BarStation& s : bar.Stations) {
    if (s.Kind == kind && std::fabs(s.X - x) < 1e-12) return s;
  }
  ADD_FAILURE() << "no station at " << x;
  static const BarStation none;
  return none;
}

// ------------------------------------------------------------ beam theory

TEST(AlongBars, UniformLoadOnSimplySupportedAndFixedFixedBeams) {
  const double L = 6, q = -3;
  // Simply supported: M = −qL²/8 and w = 5qL⁴/384EI at mid-span, shear
  // ∓qL/2 at the ends. Fixed at both ends: −qL²/24 and qL⁴/384EI at
  // mid-span, qL²/12 at the ends.
  struct Case {
    const char* name;
    std::array<double, 3> start, end;
    double endMoment, midMoment, midDeflection;
  } cases[] = {
      {"simply supported", PinnedNoSpin, Pinned, 0, -q * L * L / 8, 5 * q * L * L * L * L / (384 * EI)},
      {"fixed at both ends", Fixed, Fixed, q * L * L / 12, -q * L * L / 24, q * L * L * L * L / (384 * EI)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelStore s = Analysed(OneBar(L, c.start, c.end), "*LORVANA 1\nBAR 1 UNIFORM -3\n");
    const BarResultsAlong& bar = s.CaseResults[1].AlongBars[1];
    ASSERT_EQ(bar.Stations.size(), 11u);
    const BarStation &start = bar.Stations.front(), &mid = At(bar, L / 2), &end = bar.Stations.back();
    EXPECT_NEAR(start.Moment, c.endMoment, 1e-12);
    EXPECT_NEAR(end.Moment, c.endMoment, 1e-12);
    EXPECT_NEAR(mid.Moment, c.midMoment, 1e-12);
    EXPECT_NEAR(mid.Deflection, c.midDeflection, 1e-15);
    EXPECT_NEAR(start.Shear, -q * L / 2, 1e-12);
    EXPECT_NEAR(end.Shear, q * L / 2, 1e-12);
    EXPECT_NEAR(mid.Shear, 0, 1e-12);
    // Every station against the closed forms.
    for (const BarStation& st : bar.Stations) {
      const double x = st.X;
      const double simple = -q * x * (L - x) / 2;
      EXPECT_NEAR(st.Moment, simple + c.endMoment, 1e-12) << x;
      EXPECT_NEAR(st.Shear, -q * L / 2 + q * x, 1e-12) << x;
      EXPECT_EQ(st.Torsion, 0.0) << x;
      const double w = c.endMoment == 0 ? q * x * (L * L * L - 2 * L * x * x + x * x * x) / (24 * EI)
                                        : q * x * x * (L - x) * (L - x) / (24 * EI);
      EXPECT_NEAR(st.Deflection, w, 1e-15) << x;
    }
    EXPECT_NEAR(bar.Extremes.MaxMoment.Value, c.midMoment, 1e-12);
    EXPECT_NEAR(bar.Extremes.MaxMoment.X, L / 2, 1e-12);
    EXPECT_NEAR(bar.Extremes.MinMoment.Value, c.endMoment == 0 ? 0 : c.endMoment, 1e-12);
    // The two ends tie but for rounding.
    EXPECT_NEAR(std::fabs(bar.Extremes.Shear.Value), -q * L / 2, 1e-12);
    EXPECT_TRUE(bar.Extremes.Shear.X == 0 || bar.Extremes.Shear.X == L);
    EXPECT_NEAR(bar.Extremes.Deflection.Value, c.midDeflection, 1e-15);
    EXPECT_NEAR(bar.Extremes.Deflection.X, L / 2, 1e-6);
  }
}

TEST(AlongBars, PointLoadOffCentre) {
  // P at a = 2 on a simply supported span of 6 (b = 4): the largest moment
  // −Pab/L under the load, the shear jumping there from −Pb/L to Pa/L, the
  // deflection Pa²b²/3EIL under the load and, in the longer part, the
  // largest P·a·(L²−a²)^{3/2}/(9√3·L·EI) at √((L²−a²)/3) from the far end.
  const double L = 6, a = 2, b = L - a, P = -10;
  ModelStore s = Analysed(OneBar(L, PinnedNoSpin, Pinned), "*LORVANA 1\nBAR 1 POINT -10 AT 2\n");
  const BarResultsAlong& bar = s.CaseResults[1].AlongBars[1];
  const BarStation &before = At(bar, a, StationKind::BeforeLoad), &after = At(bar, a, StationKind::AfterLoad);
  EXPECT_NEAR(before.Shear, -P * b / L, 1e-12);
  EXPECT_NEAR(after.Shear, P * a / L, 1e-12);
  EXPECT_NEAR(before.Moment, -P * a * b / L, 1e-12);
  EXPECT_NEAR(after.Moment, -P * a * b / L, 1e-12);
  EXPECT_NEAR(before.Deflection, P * a * a * b * b / (3 * EI * L), 1e-15);
  EXPECT_EQ(before.Deflection, after.Deflection);
  EXPECT_NEAR(bar.Extremes.MaxMoment.Value, -P * a * b / L, 1e-12);
  EXPECT_EQ(bar.Extremes.MaxMoment.X, a);
  EXPECT_NEAR(bar.Extremes.Shear.Value, -P * b / L, 1e-12);
  EXPECT_EQ(bar.Extremes.Shear.X, 0.0);
  const double wMax = P * a * std::pow(L * L - a * a, 1.5) / (9 * std::sqrt(3.0) * L * EI);
  EXPECT_NEAR(bar.Extremes.Deflection.Value, wMax, 1e-15);
  EXPECT_NEAR(bar.Extremes.Deflection.X, L - std::sqrt((L * L - a * a) / 3), 1e-6);
  // The divisions go on around the load: 0, 0.6, ..., with 1.8 and 2.4
  // beside the two sides of 2.
  ASSERT_EQ(bar.Stations.size(), 13u);
  EXPECT_EQ(bar.Stations[3].X, 1.8);
  EXPECT_EQ(bar.Stations[4].Kind, StationKind::BeforeLoad);
  EXPECT_EQ(bar.Stations[5].Kind, StationKind::AfterLoad);
}

TEST(AlongBars, CantileverUnderATriangularLoad) {
  // Fixed at x = 0, free at L, the load growing from 0 to q at the tip:
  //   M(x) = (q/L)(L³/3 − L²x/2 + x³/6),   V(x) = −q(L² − x²)/2L,
  //   w(x) = q·x²(20L³ − 10L²x + x³)/(120·L·EI).
  const double L = 3, q = -2;
  ModelStore s = Analysed(OneBar(L, Fixed, Free), "*LORVANA 1\nSTATIONS 6\nBAR 1 LINEAR 0 -2\n");
  const BarResultsAlong& bar = s.CaseResults[1].AlongBars[1];
  ASSERT_EQ(bar.Stations.size(), 7u);
  for (const BarStation& st : bar.Stations) {
    const double x = st.X;
    EXPECT_NEAR(st.Moment, q / L * (L * L * L / 3 - L * L * x / 2 + x * x * x / 6), 1e-12) << x;
    EXPECT_NEAR(st.Shear, -q * (L * L - x * x) / (2 * L), 1e-12) << x;
    EXPECT_NEAR(st.Deflection, q * x * x * (20 * L * L * L - 10 * L * L * x + x * x * x) / (120 * L * EI), 1e-15)
        << x;
  }
  EXPECT_NEAR(bar.Extremes.MinMoment.Value, q * L * L / 3, 1e-12);
  EXPECT_EQ(bar.Extremes.MinMoment.X, 0.0);
  EXPECT_NEAR(bar.Extremes.Deflection.Value, 11 * q * L * L * L * L / (120 * EI), 1e-15);
  EXPECT_EQ(bar.Extremes.Deflection.X, L);
}

TEST(AlongBars, TemperatureCurvesAFreeCantileverWithoutForces) {
  // Warmer at the bottom by ΔT: the free bar curves up by αΔT/h, so
  // w = αΔT·x²/2h, with no moment anywhere. Held at both ends it stays
  // straight under the moment −EI·αΔT/h.
  const double L = 3, dt = 25, h = 0.4, alpha = 1.2e-5, kappa = alpha * dt / h;
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "held at both ends" : "cantilever");
    ModelStore s = Analysed(OneBar(L, Fixed, held ? Fixed : Free), "*LORVANA 1\nBAR 1 TEMPERATURE 25 0.4 1.2e-5\n");
    for (const BarStation& st : s.CaseResults[1].AlongBars[1].Stations) {
      EXPECT_NEAR(st.Moment, held ? -EI * kappa : 0, 1e-12) << st.X;
      EXPECT_NEAR(st.Deflection, held ? 0 : kappa * st.X * st.X / 2, 1e-16) << st.X;
    }
  }
}

TEST(AlongBars, TorqueAlongACantilever) {
  // Fixed at x = 0: a uniform torque t and a torque T0 at a give
  // T(x) = −t(L − x) − T0 before a and −t(L − x) after it.
  const double L = 4, t = 1.5, T0 = 3, a = 1;
  ModelStore s = Analysed(OneBar(L, Fixed, Free), "*LORVANA 1\nSTATIONS 4\nBAR 1 TORQUE 1.5\nBAR 1 TORQUE 3 AT 1\n");
  const BarResultsAlong& bar = s.CaseResults[1].AlongBars[1];
  ASSERT_EQ(bar.Stations.size(), 6u);
  for (const BarStation& st : bar.Stations) {
    const bool beforeTorque = st.X < a || st.Kind == StationKind::BeforeLoad;
    EXPECT_NEAR(st.Torsion, -t * (L - st.X) - (beforeTorque ? T0 : 0), 1e-12) << st.X;
    EXPECT_EQ(st.Moment, 0.0);
    EXPECT_EQ(st.Deflection, 0.0);
  }
  EXPECT_NEAR(bar.Extremes.Torsion.Value, -(t * L + T0), 1e-12);
  EXPECT_EQ(bar.Extremes.Torsion.X, 0.0);
}

TEST(AlongBars, ProppedCantileverThroughAHinge) {
  // Both nodes fixed in full, the bending released at the start: pinned at
  // 0, fixed at L. Under uniform q the largest sagging moment −9qL²/128 at
  // 3L/8, a point between divisions, and the largest deflection qL⁴/185EI
  // at 0.4215L, where the bar's slope at the hinge is qL³/48EI while the
  // node's rotation is 0:
  //   w(x) = q·x·(L³ − 3Lx² + 2x³)/(48EI).
  const double L = 6, q = -3;
  ModelStore s = Analysed(OneBar(L, Fixed, Fixed), "*LORVANA 1\nRELEASE 1 START MY\nBAR 1 UNIFORM -3\n");
  const BarResultsAlong& bar = s.CaseResults[1].AlongBars[1];
  const BarStation& peak = At(bar, 3 * L / 8, StationKind::Peak);
  EXPECT_NEAR(peak.Moment, -9 * q * L * L / 128, 1e-12);
  EXPECT_NEAR(peak.Shear, 0, 1e-12);
  EXPECT_EQ(bar.Extremes.MaxMoment.X, peak.X);
  EXPECT_NEAR(bar.Extremes.MinMoment.Value, q * L * L / 8, 1e-12);
  EXPECT_EQ(bar.Extremes.MinMoment.X, L);
  for (const BarStation& st : bar.Stations) {
    const double x = st.X;
    EXPECT_NEAR(st.Deflection, q * x * (L * L * L - 3 * L * x * x + 2 * x * x * x) / (48 * EI), 1e-15) << x;
  }
  const double xMax = L * (1 + std::sqrt(33.0)) / 16;  // 0.4215L
  EXPECT_NEAR(xMax / L, 0.4215, 1e-4);
  EXPECT_NEAR(bar.Extremes.Deflection.X, xMax, 1e-7);
  EXPECT_NEAR(bar.Extremes.Deflection.Value, q * xMax * (L * L * L - 3 * L * xMax * xMax + 2 * xMax * xMax * xMax) /
                                                 (48 * EI), 1e-15);
  // The handbooks' qL⁴/185EI is this, 0.0054161·qL⁴/EI, rounded.
  EXPECT_NEAR(bar.Extremes.Deflection.Value / (q * L * L * L * L / EI) * 185, 1, 0.003);
}

TEST(AlongBars, HingeAtAFreeNodeAndAtBothEnds) {
  // Two spans of 4 along X over three supports, the first hinged at the
  // middle support (its end), the second continuous: the first span is
  // simply supported, whatever the middle node turns by. And one bar
  // hinged at both ends between nodes held in full: simply supported too.
  const double L = 4, q = -2;
  Model twoSpans = {{Section},
                    {{0, 0, NoLoad, PinnedNoSpin}, {L, 0, NoLoad, Pinned}, {2 * L, 0, NoLoad, Pinned}},
                    {{1, 2, 1}, {2, 3, 1}}};
  ModelStore s = Analysed(twoSpans, "*LORVANA 1\nRELEASE 1 END MY\nBAR 1 UNIFORM -2\nBAR 2 UNIFORM -2\n");
  ModelStore both = Analysed(OneBar(L, Fixed, Fixed), "*LORVANA 1\nRELEASE 1 BOTH MY\nBAR 1 UNIFORM -2\n");
  for (const BarResultsAlong* bar : {&s.CaseResults[1].AlongBars[1], &both.CaseResults[1].AlongBars[1]}) {
    for (const BarStation& st : bar->Stations) {
      const double x = st.X;
      EXPECT_NEAR(st.Moment, -q * x * (L - x) / 2, 1e-12) << x;
      EXPECT_NEAR(st.Deflection, q * x * (L * L * L - 2 * L * x * x + x * x * x) / (24 * EI), 1e-15) << x;
    }
  }
}

TEST(AlongBars, MomentPeaksWhereverTheShearChangesSign) {
  // Cantilevers along X, free at node 1 (x = 0) and fixed at node 2, with a
  // force F up at the free end. From the free end,
  //   V(x) = F + ∫₀ˣ q,   M(x) = F·x + ∫₀ˣ (x − s)·q(s) ds.
  //
  // L = 8, F = 2.05, q = −1 along the bar and 48 → −48 on [2.125, 2.1875].
  // Before that stretch V = 2.05 − x: zero at 2.05, where M = 2.05²/2. On it,
  // with t = x − 2.125, the load is 47 − 1536t, and
  //   V = −0.075 + 47t − 768t²,   zero at t = (47 ∓ √(47² − 4·768·0.075))/1536,
  //   M = M(2.125) − 0.075t + 23.5t² − 256t³,   M(2.125) = 2.05·2.125 − 2.125²/2.
  // Both zeros lie within an eighth of the divisions' stretch from 1.6 to
  // 2.4; the second, x = 2.184558, is the largest moment, 2.123246. After
  // it V = −0.1375 − (x − 2.1875) stays negative to the support.
  //
  // L = 4, F = 3, q = −6 and 8 → 2 on [0.5, 1.25], STATIONS 1. Before that
  // stretch V = 3 − 6x, zero at 0.5; on it, t = x − 0.5, the load is 2 − 8t
  // and V = 2t − 4t². The shear only touches zero at 0.5 (no extreme) and
  // changes sign at t = 1/2, x = 1, where M = F·0.5 − 6·0.5²/2 + ∫₀^½ V dt
  // = 0.75 + 1/12.
  const double d = std::sqrt(47.0 * 47.0 - 4 * 768 * 0.075), t1 = (47 - d) / 1536, t2 = (47 + d) / 1536;
  auto onStretch = [](double t) { return 2.05 * 2.125 - 2.125 * 2.125 / 2 - 0.075 * t + 23.5 * t * t - 256 * t * t * t; };
  struct Case {
    const char* name;
    double L;
    const char* extension;
    std::vector<std::pair<double, double>> peaks;  // x and M, the largest last
  } cases[] = {
      {"two zeros within one step", 8,
       "*LORVANA 1\nNODE 1 0 0 2.05\nBAR 1 UNIFORM -1\nBAR 1 LINEAR 48 -48 FROM 2.125 TO 2.1875\n",
       {{2.05, 2.05 * 2.05 / 2}, {2.125 + t1, onStretch(t1)}, {2.125 + t2, onStretch(t2)}}},
      {"a zero touched, then one crossed", 4,
       "*LORVANA 1\nNODE 1 0 0 3\nBAR 1 UNIFORM -6\nBAR 1 LINEAR 8 2 FROM 0.5 TO 1.25\nSTATIONS 1\n",
       {{1, 0.75 + 1.0 / 12}}},
  };
  EXPECT_NEAR(2.125 + t2, 2.184558, 1e-6);
  EXPECT_NEAR(onStretch(t2), 2.123246, 1e-6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelStore s = Analysed(OneBar(c.L, Free, Fixed), c.extension);
    const BarResultsAlong& bar = s.CaseResults[1].AlongBars[1];
    std::vector<const BarStation*> peaks;
    for (const BarStation& st : bar.Stations) {
      if (st.Kind == StationKind::Peak) peaks.push_back(&st);
    }
    ASSERT_EQ(peaks.size(), c.peaks.size());
    for (std::size_t i = 0; i < peaks.size(); ++i) {
      EXPECT_NEAR(peaks[i]->X, c.peaks[i].first, 1e-12) << i;
      EXPECT_NEAR(peaks[i]->Moment, c.peaks[i].second, 1e-12) << i;
      EXPECT_NEAR(peaks[i]->Shear, 0, 1e-12) << i;
    }
    EXPECT_NEAR(bar.Extremes.MaxMoment.Value, c.peaks.back().second, 1e-12);
    EXPECT_EQ(bar.Extremes.MaxMoment.X, peaks.back()->X);
  }
}

// ------------------------------------------------ ends, sums and stations

// Every load type on a skew grid with springs, a release and a settlement.
const char* const EveryLoad =
    "*LORVANA 1\n"
    "SPRING 7 W 2500\n"
    "RELEASE 3 START MY\n"
    "RELEASE 10 END MY\n"
    "MODIFY 2 GJ 0.15\n"
    "CASE 1 \"dead\"\n"
    "BAR ALL UNIFORM -3.5\n"
    "NODE 8 0.5 -0.25 -4\n"
    "CASE 2 \"live\"\n"
    "BAR 1-4 LINEAR -2 -6 FROM 0.5 TO 2.5\n"
    "BAR 5 POINT -12 AT 1.25\n"
    "BAR 5 POINT 4 AT 0\n"
    "BAR 6 MOMENT 3.5 AT 0.75\n"
    "BAR 7 TORQUE 2.25 AT 1.5\n"
    "BAR 8 TORQUE -1.5 FROM 0.25 TO 2\n"
    "BAR 9 TEMPERATURE 15 0.45 1e-5\n"
    "BAR 10 POINT -3 AT 2.5\n"
    "SETTLE 1 W -0.002\n"
    "COMBO 1 \"ULS\" 1.35*1 + 1.5*2\n"
    "COMBO 2 \"reversed\" 1.5 * 2 + 1.35 * 1\n";

TEST(AlongBars, EndStationsAreTheEndForcesAndTheNodeDeflections) {
  ModelStore s = Analysed(test::FloorGrid(3, 2), EveryLoad);
  std::vector<const LoadCaseResults*> all = {&s.CaseResults[1], &s.CaseResults[2], &s.CombinationResults[1],
                                             &s.CombinationResults[2]};
  for (const LoadCaseResults* r : all) {
    SCOPED_TRACE(r->Name);
    for (int32_t b = 1; b <= s.BarCount; ++b) {
      const BarResultsAlong& bar = r->AlongBars[b];
      const BarStation &start = bar.Stations.front(), &end = bar.Stations.back();
      EXPECT_EQ(start.X, 0.0);
      EXPECT_EQ(end.X, s.BarRecord[b].Length);
      const double scale = 1e-10 * (1 + std::fabs(r->EndForces(b, 2)) + std::fabs(r->EndForces(b, 5)));
      EXPECT_NEAR(start.Torsion, r->EndForces(b, 1), scale) << b;
      EXPECT_NEAR(start.Moment, r->EndForces(b, 2), scale) << b;
      EXPECT_NEAR(start.Shear, r->EndForces(b, 3), scale) << b;
      EXPECT_NEAR(end.Torsion, -r->EndForces(b, 4), scale) << b;
      EXPECT_NEAR(end.Moment, -r->EndForces(b, 5), scale) << b;
      EXPECT_NEAR(end.Shear, -r->EndForces(b, 6), scale) << b;
      EXPECT_NEAR(start.Deflection, r->Displacements[3 * s.BarStartNode[b]], 1e-13) << b;
      EXPECT_NEAR(end.Deflection, r->Displacements[3 * s.BarEndNode[b]], 1e-13) << b;
    }
  }
}

TEST(AlongBars, CombinationsAreTheSumsOfTheirCasesAtTheSameStations) {
  ModelStore s = Analysed(test::FloorGrid(3, 2), EveryLoad);
  const LoadCaseResults &dead = s.CaseResults[1], &live = s.CaseResults[2];
  const LoadCaseResults &uls = s.CombinationResults[1], &reversed = s.CombinationResults[2];
  for (int32_t b = 1; b <= s.BarCount; ++b) {
    const auto &d = dead.AlongBars[b].Stations, &l = live.AlongBars[b].Stations;
    const auto &u = uls.AlongBars[b].Stations, &v = reversed.AlongBars[b].Stations;
    ASSERT_EQ(d.size(), l.size());
    ASSERT_EQ(d.size(), u.size());
    for (std::size_t i = 0; i < d.size(); ++i) {
      EXPECT_EQ(d[i].X, u[i].X);
      EXPECT_EQ(l[i].X, v[i].X);
      EXPECT_EQ(u[i].Moment, 1.35 * d[i].Moment + 1.5 * l[i].Moment) << b << " " << i;
      EXPECT_EQ(v[i].Moment, 1.5 * l[i].Moment + 1.35 * d[i].Moment) << b << " " << i;
      EXPECT_EQ(u[i].Shear, 1.35 * d[i].Shear + 1.5 * l[i].Shear) << b << " " << i;
      EXPECT_EQ(u[i].Torsion, 1.35 * d[i].Torsion + 1.5 * l[i].Torsion) << b << " " << i;
      EXPECT_EQ(u[i].Deflection, 1.35 * d[i].Deflection + 1.5 * l[i].Deflection) << b << " " << i;
    }
  }
  // A peak of the combination that the dead load does not have is a
  // station of the dead load too, marked as another's.
  bool peak = false;
  for (int32_t b = 1; b <= s.BarCount; ++b) {
    const auto &d = dead.AlongBars[b].Stations, &u = uls.AlongBars[b].Stations;
    for (std::size_t i = 0; i < u.size(); ++i) {
      peak = peak || (u[i].Kind == StationKind::Peak && d[i].Kind == StationKind::OtherPeak);
    }
  }
  EXPECT_TRUE(peak);
}

TEST(AlongBars, StationsAtTheEndsAndAtDivisions) {
  // Loads at x = 0, at a division and at x = L: the start shows the start
  // end force, then the side after the load at 0; the end shows the end
  // force after the side before the load at L.
  const double L = 4;
  ModelStore s = Analysed(OneBar(L, Fixed, Fixed),
                          "*LORVANA 1\nSTATIONS 4\nBAR 1 POINT -1 AT 0\nBAR 1 POINT -2 AT 2\nCASE 2\n"
                          "BAR 1 MOMENT 5 AT 4\n");
  using K = StationKind;
  const std::vector<std::pair<double, K>> expected = {{0, K::BeforeLoad}, {0, K::AfterLoad}, {1, K::Division},
                                                       {2, K::BeforeLoad}, {2, K::AfterLoad}, {3, K::Division},
                                                       {4, K::BeforeLoad}, {4, K::AfterLoad}};
  for (int32_t c = 1; c <= 2; ++c) {
    const BarResultsAlong& bar = s.CaseResults[c].AlongBars[1];
    ASSERT_EQ(bar.Stations.size(), expected.size()) << c;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(bar.Stations[i].X, expected[i].first) << c << " " << i;
      EXPECT_EQ(bar.Stations[i].Kind, expected[i].second) << c << " " << i;
    }
    const Matrix& f = s.CaseResults[c].EndForces;
    EXPECT_NEAR(bar.Stations.front().Shear, f(1, 3), 1e-12);
    EXPECT_NEAR(bar.Stations.back().Moment, -f(1, 5), 1e-12);
  }
  // The force at the start node goes straight into the support: the shear
  // just after it is the fixed-fixed bar's under the force at mid-span.
  EXPECT_NEAR(s.CaseResults[1].AlongBars[1].Stations[1].Shear, 1.0, 1e-12);
  // The couple at the end: the moment jumps by 5 between the two sides of L.
  const BarResultsAlong& couple = s.CaseResults[2].AlongBars[1];
  EXPECT_NEAR(couple.Stations[7].Moment - couple.Stations[6].Moment, 5, 1e-12);
}

TEST(AlongBars, StationsCloserThanThePrintedPlaceAreOne) {
  // The report prints positions to four decimals: no two stations closer
  // than 1e-4, but for the two sides of a jump. A diagonal bar of 3√2 has
  // its mid-span division at 2.1213203, 2e-5 from a load at 2.1213.
  using K = StationKind;
  const double diagonal = 3 * std::sqrt(2.0);
  const Model skew = {{Section}, {{0, 0, NoLoad, Fixed}, {3, 3, NoLoad, Fixed}}, {{1, 2, 1}}};
  struct Case {
    const char* name;
    Model model;
    const char* extension;
    std::vector<std::pair<double, K>> stations;
  } cases[] = {
      {"a division beside a load gives way to its sides", skew, "*LORVANA 1\nSTATIONS 2\nBAR 1 POINT -10 AT 2.1213\n",
       {{0, K::Division}, {2.1213, K::BeforeLoad}, {2.1213, K::AfterLoad}, {diagonal, K::Division}}},
      {"two loads 5e-5 apart are one jump", OneBar(4, Fixed, Fixed),
       "*LORVANA 1\nSTATIONS 4\nBAR 1 POINT -1 AT 2\nCASE 2\nBAR 1 POINT -1 AT 2.00005\nCOMBO 1 1*1 + 1*2\n",
       {{0, K::Division}, {1, K::Division}, {2, K::BeforeLoad}, {2.00005, K::AfterLoad}, {3, K::Division},
        {4, K::Division}}},
      {"a load beside the start takes the start for its side before", OneBar(4, Fixed, Fixed),
       "*LORVANA 1\nSTATIONS 4\nBAR 1 POINT -1 AT 0.00005\n",
       {{0, K::BeforeLoad}, {0.00005, K::AfterLoad}, {1, K::Division}, {2, K::Division}, {3, K::Division},
        {4, K::Division}}},
      {"a couple beside the end takes the end for its side after", OneBar(4, Fixed, Fixed),
       "*LORVANA 1\nSTATIONS 4\nBAR 1 MOMENT 7 AT 3.99995\n",
       {{0, K::Division}, {1, K::Division}, {2, K::Division}, {3, K::Division}, {3.99995, K::BeforeLoad},
        {4, K::AfterLoad}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelStore s = Analysed(c.model, c.extension);
    for (int32_t n = 1; n <= s.Extension.CaseCount(); ++n) {
      const BarResultsAlong& bar = s.CaseResults[n].AlongBars[1];
      ASSERT_EQ(bar.Stations.size(), c.stations.size()) << n;
      for (std::size_t i = 0; i < bar.Stations.size(); ++i) {
        EXPECT_NEAR(bar.Stations[i].X, c.stations[i].first, 1e-12) << n << " " << i;
        EXPECT_EQ(bar.Stations[i].Kind, c.stations[i].second) << n << " " << i;
      }
      // The ends are still the end forces.
      const Matrix& f = s.CaseResults[n].EndForces;
      EXPECT_NEAR(bar.Stations.front().Moment, f(1, 2), 1e-12) << n;
      EXPECT_NEAR(bar.Stations.back().Moment, -f(1, 5), 1e-12) << n;
    }
  }
  // One jump takes both loads of the combination.
  ModelStore both = Analysed(cases[1].model, cases[1].extension);
  const std::vector<BarStation>& jump = both.CombinationResults[1].AlongBars[1].Stations;
  EXPECT_NEAR(jump[3].Shear - jump[2].Shear, -2, 1e-12);
}

TEST(AlongBars, PeaksCloserThanThePrintedPlaceAreOneStation) {
  // A simply supported span of 4, STATIONS 3. Case 1, q = −10: V = 20 − 10x,
  // its peak M = 20 at 2. Case 2, a couple of 0.002 at the start: M jumps to
  // 0.002 there and falls to 0 at the far end, V = −0.0005. The combination
  // of both has V = 19.9995 − 10x, its peak 5e-5 before case 1's:
  // M = 20.001 + 1.25e-8 there, 20.001 at 2. One station stands for both
  // peaks, each result's own; case 2, without a peak, marks it as another's.
  ModelStore s = Analysed(OneBar(4, PinnedNoSpin, Pinned),
                          "*LORVANA 1\nSTATIONS 3\nBAR 1 UNIFORM -10\nCASE 2\nBAR 1 MOMENT 0.002 AT 0\n"
                          "COMBO 1 1*1 + 1*2\n");
  struct Case {
    const LoadCaseResults* results;
    StationKind kind;
    double peak;
  } cases[] = {{&s.CaseResults[1], StationKind::Peak, 20},
               {&s.CaseResults[2], StationKind::OtherPeak, 0},
               {&s.CombinationResults[1], StationKind::Peak, 20.001}};
  for (const Case& c : cases) {
    std::vector<const BarStation*> peaks;
    for (const BarStation& st : c.results->AlongBars[1].Stations) {
      if (st.Kind == StationKind::Peak || st.Kind == StationKind::OtherPeak) peaks.push_back(&st);
    }
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_NEAR(peaks[0]->X, 2, 1e-4);
    EXPECT_EQ(peaks[0]->Kind, c.kind);
    if (c.kind == StationKind::Peak) {
      EXPECT_NEAR(c.results->AlongBars[1].Extremes.MaxMoment.Value, c.peak, 2e-8);
    }
  }
}

// ---------------------------------------------------------------- envelope

TEST(Envelope, TwoCombinationsWorkedByHand) {
  // A simply supported span of 4 with STATIONS 4. Case 1: q = −1, so
  // V = 2 − x, M = 2x − x²/2. Case 2: P = −2 at 1, so V = 1.5 before it and
  // −0.5 after, M = 1.5x then 1.5 − 0.5(x − 1). Combination 1 = 2·case 1,
  // combination 2 = case 1 + case 2, combination 3 the same as 2 (every
  // tie goes to 2). Combination 2's shear changes sign at 1.5: a station.
  //   x          0    1−   1+   1.5    2     3     4
  //   V comb 1   4    2    2    1      0    −2    −4
  //   V comb 2   3.5  2.5  0.5  0     −0.5  −1.5  −2.5
  //   M comb 1   0    3    3    3.75   4     3     0
  //   M comb 2   0    3    3    3.125  3     2     0
  ModelStore s = Analysed(OneBar(4, PinnedNoSpin, Pinned),
                          "*LORVANA 1\nSTATIONS 4\nBAR 1 UNIFORM -1\nCASE 2\nBAR 1 POINT -2 AT 1\n"
                          "COMBO 1 2*1\nCOMBO 2 1*1 + 1*2\nCOMBO 3 1*1 + 1*2\n");
  const ResultsEnvelope& e = s.Envelope;
  EXPECT_TRUE(e.OverCombinations);
  const std::vector<EnvelopeStation>& bar = e.Bars[1];
  ASSERT_EQ(bar.size(), 7u);
  const double x[] = {0, 1, 1, 1.5, 2, 3, 4};
  struct Row {
    double maxV;
    int32_t maxVFrom;
    double minV;
    int32_t minVFrom;
    double maxM;
    double minM;
  } rows[] = {
      {4, 1, 3.5, 2, 0, 0},        {2.5, 2, 2, 1, 3, 3},         {2, 1, 0.5, 2, 3, 3},
      {1, 1, 0, 2, 3.75, 3.125},   {0, 1, -0.5, 2, 4, 3},        {-1.5, 2, -2, 1, 3, 2},
      {-2.5, 2, -4, 1, 0, 0},
  };
  for (std::size_t i = 0; i < bar.size(); ++i) {
    SCOPED_TRACE("station " + std::to_string(i));
    const EnvelopeStation& st = bar[i];
    EXPECT_NEAR(st.X, x[i], 1e-12);
    EXPECT_NEAR(st.MaxShear.At.Shear, rows[i].maxV, 1e-12);
    EXPECT_EQ(st.MaxShear.Source, rows[i].maxVFrom);
    EXPECT_NEAR(st.MinShear.At.Shear, rows[i].minV, 1e-12);
    EXPECT_EQ(st.MinShear.Source, rows[i].minVFrom);
    EXPECT_NEAR(st.MaxMoment.At.Moment, rows[i].maxM, 1e-12);
    EXPECT_NEAR(st.MinMoment.At.Moment, rows[i].minM, 1e-12);
    // Torsion is 0 for all three, to the bit: combination 1 gives it.
    EXPECT_EQ(st.MaxTorsion.Source, 1);
    EXPECT_EQ(st.MinTorsion.Source, 1);
  }
  // Where the moments differ, by a margin rounding cannot cross.
  EXPECT_EQ(bar[3].MaxMoment.Source, 1);
  EXPECT_EQ(bar[3].MinMoment.Source, 2);
  EXPECT_EQ(bar[5].MinMoment.Source, 2);
  // What acts with an extreme: combination 2's moment where its shear is
  // largest at x = 3.
  EXPECT_NEAR(bar[5].MaxShear.At.Moment, 2, 1e-12);
  EXPECT_EQ(bar[5].MaxShear.At.X, 3.0);

  // Node 1's reaction along Z: 4 from combination 1, 3.5 from 2 (and 3).
  const NodeEnvelope& support = e.Reactions[1];
  EXPECT_NEAR(support.Max[3].Value, 4, 1e-12);
  EXPECT_EQ(support.Max[3].Source, 1);
  EXPECT_NEAR(support.Min[3].Value, 3.5, 1e-12);
  EXPECT_EQ(support.Min[3].Source, 2);
  // Node 1 turns about Y by θ = −w'(0) = −qL³/24EI under q and
  // −P·b(L² − b²)/6LEI under P with b = 3: combination 1 by 128/24EI,
  // combination 2 by (64 + 42)/24EI.
  const NodeEnvelope& node = e.Displacements[1];
  EXPECT_NEAR(node.Max[2].Value, 128 / (24 * EI), 1e-15);
  EXPECT_EQ(node.Max[2].Source, 1);
  EXPECT_NEAR(node.Min[2].Value, 106 / (24 * EI), 1e-15);
  EXPECT_EQ(node.Min[2].Source, 2);
  // Node 1 does not move along Z: all tie, combination 1.
  EXPECT_EQ(node.Max[3].Source, 1);
  EXPECT_EQ(node.Min[3].Source, 1);
  // A degree of freedom neither fixed nor sprung has no reaction.
  EXPECT_EQ(e.Reactions[2].Max[1].Source, 0);
}

TEST(Envelope, OverTheCasesWithoutCombinations) {
  ModelStore s = Analysed(OneBar(4, PinnedNoSpin, Pinned),
                          "*LORVANA 1\nSTATIONS 4\nBAR 1 UNIFORM -1\nCASE 2\nBAR 1 UNIFORM 3\n");
  const ResultsEnvelope& e = s.Envelope;
  EXPECT_FALSE(e.OverCombinations);
  const EnvelopeStation& mid = e.Bars[1][2];
  // Mid-span: M = −qL²/8, 2 under case 1 and −6 under case 2.
  EXPECT_NEAR(mid.MaxMoment.At.Moment, 2, 1e-12);
  EXPECT_EQ(mid.MaxMoment.Source, 1);
  EXPECT_NEAR(mid.MinMoment.At.Moment, -6, 1e-12);
  EXPECT_EQ(mid.MinMoment.Source, 2);
  EXPECT_NEAR(e.Reactions[2].Max[3].Value, 2, 1e-12);
  EXPECT_EQ(e.Reactions[2].Max[3].Source, 1);
  EXPECT_NEAR(e.Reactions[2].Min[3].Value, -6, 1e-12);
  EXPECT_EQ(e.Reactions[2].Min[3].Source, 2);
}

}  // namespace
}  // namespace lorvana
