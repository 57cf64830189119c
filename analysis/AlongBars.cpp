// The results along the bars. For a bar with start end forces (T1, M1, V1)
// and its loads between 0 and x:
//   T(x) = T1 + ∫₀ˣ t + Σ T0
//   V(x) = V1 + ∫₀ˣ q + Σ P
//   M(x) = M1 + V1·x + ∫₀ˣ (x−s)·q(s) ds + Σ P·(x−a) + Σ M0
// the sums over the concentrated loads before x. The deflection satisfies
// EI·w'' = M + EI·κ, κ the free curvature of a temperature difference, and
// is split as w = H + w_F: w_F the bar's held at both ends (w_F = w_F' = 0 at
// both ends), H the cubic that takes the bar's end deflections and slopes.
// From the fixed-end forces (MF, VF) of the unreleased bar at its start,
//   EI·w_F(x) = MF·x²/2 + VF·x³/6 + ∫₀ˣ (x−s)³/6·q(s) ds + Σ P·(x−a)³/6
//               + Σ M0·(x−a)²/2 + EI·κ·x²/2.
#include "analysis/AlongBars.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/BarLoads.h"
#include "analysis/BarMatrices.h"
#include "analysis/CaseResults.h"
#include "model/FloatFaults.h"

namespace lorvana {

namespace {

// Each stretch between stations is searched for the zeros of the slope at
// this many equal steps, each zero then narrowed down by halving to the last
// bit.
constexpr int SearchSteps = 8;

// Three-point Gauss–Legendre quadrature: exact for the integrands below,
// a load linear in s times (x−s)³ at most.
struct GaussPoints {
  double s[3];
  double w[3];
};

GaussPoints Gauss(double s1, double s2) {
  const double mid = 0.5 * (s1 + s2), half = 0.5 * (s2 - s1), r = std::sqrt(0.6);
  return {{mid - half * r, mid, mid + half * r}, {half * (5.0 / 9.0), half * (8.0 / 9.0), half * (5.0 / 9.0)}};
}

bool IsConcentrated(BarLoadKind kind) {
  return kind == BarLoadKind::Point || kind == BarLoadKind::Moment || kind == BarLoadKind::Torque;
}

// One bar under one load case, ready to be read anywhere along it.
struct CaseOnBar {
  const std::vector<const BarLoad*>* loads = nullptr;
  double L = 0;
  double EI = 0;
  double T1 = 0, M1 = 0, V1 = 0;  // the start end forces
  double MF = 0, VF = 0;          // the start end forces of the bar held at both ends, without releases
  double curvature = 0;           // κ, the sum of αΔT/h of the temperature loads
  // The bar's own end deflections and slopes dw/dx (= −θ).
  double w1 = 0, s1 = 0, w2 = 0, s2 = 0;
};

// The value of a load per length at s, linear from Value1 at From to Value2 at To.
double LoadAt(const BarLoad& load, double s) {
  return load.Value1 + (load.Value2 - load.Value1) * ((s - load.From) / (load.To - load.From));
}

// Whether a concentrated load at a acts on the stretch from 0 to x: loads
// at x itself only on the side after it.
bool Before(double a, double x, bool after) { return a < x || (after && a == x); }

// The torsion, moment, shear and deflection at x, and the slope dw/dx.
struct Reading {
  double torsion, moment, shear, deflection, slope;
};

Reading Read(const CaseOnBar& bar, double x, bool after) {
  double torque = 0, force = 0, moment = 0, w = 0, slope = 0;  // what the loads before x add
  // A force P at distance d before x.
  auto addForce = [&](double P, double d) {
    force = force + P;
    moment = moment + P * d;
    slope = slope + P * d * d / 2;
    w = w + P * d * d * d / 6;
  };
  for (const BarLoad* load : *bar.loads) {
    switch (load->Kind) {
      case BarLoadKind::Uniform:
      case BarLoadKind::Linear:
      case BarLoadKind::TorqueAlong: {
        if (!(x > load->From) || !(load->To > load->From)) break;
        const GaussPoints g = Gauss(load->From, std::min(x, load->To));
        for (int p = 0; p < 3; ++p) {
          const double v = g.w[p] * LoadAt(*load, g.s[p]), d = x - g.s[p];
          if (load->Kind == BarLoadKind::TorqueAlong) {
            torque = torque + v;
          } else {
            addForce(v, d);
          }
        }
        break;
      }
      case BarLoadKind::Point: {
        if (!Before(load->From, x, after)) break;
        addForce(load->Value1, x - load->From);
        break;
      }
      case BarLoadKind::Moment: {
        if (!Before(load->From, x, after)) break;
        const double M0 = load->Value1, d = x - load->From;
        moment = moment + M0;
        slope = slope + M0 * d;
        w = w + M0 * d * d / 2;
        break;
      }
      case BarLoadKind::Torque:
        if (Before(load->From, x, after)) torque = torque + load->Value1;
        break;
      case BarLoadKind::Temperature: break;  // self-equilibrated: only the curvature κ
    }
  }
  Reading r;
  r.torsion = bar.T1 + torque;
  r.shear = bar.V1 + force;
  r.moment = bar.M1 + bar.V1 * x + moment;

  // The Hermite cubic of the end deflections and slopes, and its slope.
  const double L = bar.L, xi = x / L, xi2 = xi * xi, xi3 = xi2 * xi;
  const double h = (1 - 3 * xi2 + 2 * xi3) * bar.w1 + L * (xi - 2 * xi2 + xi3) * bar.s1 +
                   (3 * xi2 - 2 * xi3) * bar.w2 + L * (xi3 - xi2) * bar.s2;
  const double dh = (6 * xi2 - 6 * xi) / L * bar.w1 + (1 - 4 * xi + 3 * xi2) * bar.s1 +
                    (6 * xi - 6 * xi2) / L * bar.w2 + (3 * xi2 - 2 * xi) * bar.s2;
  // A bar without flexural rigidity has no deflection of its own to add:
  // only its ends' movement is shown.
  double wF = 0, dwF = 0;
  if (bar.EI != 0) {
    wF = (bar.MF * x * x / 2 + bar.VF * x * x * x / 6 + w) / bar.EI + bar.curvature * x * x / 2;
    dwF = (bar.MF * x + bar.VF * x * x / 2 + slope) / bar.EI + bar.curvature * x;
  }
  r.deflection = h + wF;
  r.slope = dh + dwF;
  return r;
}

CaseOnBar Prepare(const ModelStore& store, int32_t b, const LoadCaseResults& results,
                  const std::vector<const BarLoad*>& loads) {
  CaseOnBar bar;
  bar.loads = &loads;
  bar.L = store.BarRecord[b].Length;
  bar.EI = BarEI(store, b);
  bar.T1 = results.EndForces(b, 1);
  bar.M1 = results.EndForces(b, 2);
  bar.V1 = results.EndForces(b, 3);

  BarVector fixedEnd = {};
  for (const BarLoad* load : loads) {
    AddFixedEndForces(*load, bar.L, bar.EI, fixedEnd);
    if (load->Kind == BarLoadKind::Temperature) {
      bar.curvature = bar.curvature + load->Alpha * load->Value1 / load->Depth;
    }
  }
  bar.MF = fixedEnd[2];
  bar.VF = fixedEnd[3];

  // The end displacements in the bar's axes: rotation about y is θ = −dw/dx.
  BarMatrix T;
  BuildRotation(store, b, T);
  const int64_t node[2] = {store.BarStartNode[b], store.BarEndNode[b]};
  double u[7];
  for (int end = 0; end < 2; ++end) {
    for (int k = 1; k <= 3; ++k) {
      double sum = 0;
      for (int m = 1; m <= 3; ++m) sum = sum + T[3 * end + k][3 * end + m] * results.Displacements[3 * (node[end] - 1) + m];
      u[3 * end + k] = sum;
    }
  }
  bar.w1 = u[3];
  bar.s1 = -u[2];
  bar.w2 = u[6];
  bar.s2 = -u[5];

  // A released bending end turns on its own. The cubic's curvature at an
  // end is EI·H'' = M − MF_sagging there, and
  //   L·H''(0) = 6Δ/L − 4s1 − 2s2,   L·H''(L) = −6Δ/L + 2s1 + 4s2,   Δ = w2 − w1,
  // so the released slopes follow from the end moments.
  const bool start = store.Extension.HasReleases() && store.Extension.Releases[b].Released[2];
  const bool end = store.Extension.HasReleases() && store.Extension.Releases[b].Released[5];
  if ((start || end) && bar.EI != 0) {
    const double L = bar.L, delta = bar.w2 - bar.w1;
    const double curvatureStart = (bar.M1 - fixedEnd[2]) / bar.EI;             // H''(0)
    const double curvatureEnd = (-results.EndForces(b, 5) + fixedEnd[5]) / bar.EI;  // H''(L)
    const double A = 6 * delta / L - L * curvatureStart;  // = 4s1 + 2s2
    const double B = 6 * delta / L + L * curvatureEnd;    // = 2s1 + 4s2
    if (start && end) {
      bar.s1 = (2 * A - B) / 6;
      bar.s2 = (2 * B - A) / 6;
    } else if (start) {
      bar.s1 = (A - 2 * bar.s2) / 4;
    } else {
      bar.s2 = (B - 2 * bar.s1) / 4;
    }
  }
  return bar;
}

// A case is a combination of one term with the factor 1, which gives its
// own values to the bit.
using Terms = std::vector<CombinationTerm>;

// What a case or combination reads at x: the factored sum of its cases'
// readings, in the order it lists them.
Reading Read(const std::vector<CaseOnBar>& cases, const Terms& terms, double x, bool after) {
  Reading sum = {};
  bool first = true;
  for (const CombinationTerm& term : terms) {
    const Reading r = Read(cases[static_cast<std::size_t>(term.Case)], x, after);
    const double f = term.Factor;
    sum.torsion = first ? f * r.torsion : sum.torsion + f * r.torsion;
    sum.moment = first ? f * r.moment : sum.moment + f * r.moment;
    sum.shear = first ? f * r.shear : sum.shear + f * r.shear;
    sum.deflection = first ? f * r.deflection : sum.deflection + f * r.deflection;
    sum.slope = first ? f * r.slope : sum.slope + f * r.slope;
    first = false;
  }
  return sum;
}

bool OppositeSigns(double a, double b) { return (a < 0 && b > 0) || (a > 0 && b < 0); }

// The zeros of the slope between two stations: a change of sign between
// equal steps, narrowed down by halving until the interval has no double
// inside it.
template <typename Value>
void FindZeros(double from, double to, Value value, std::vector<double>& zeros) {
  double x[SearchSteps + 1], v[SearchSteps + 1];
  for (int k = 0; k <= SearchSteps; ++k) {
    x[k] = k == SearchSteps ? to : from + (to - from) * k / SearchSteps;
    v[k] = value(x[k], k == 0);
  }
  for (int k = 0; k < SearchSteps; ++k) {
    if (k > 0 && v[k] == 0 && OppositeSigns(v[k - 1], v[k + 1])) zeros.push_back(x[k]);
    if (!OppositeSigns(v[k], v[k + 1])) continue;
    double lo = x[k], hi = x[k + 1], vlo = v[k];
    for (;;) {
      const double mid = lo + (hi - lo) / 2;
      if (!(mid > lo && mid < hi)) break;
      const double vm = value(mid, false);
      if (vm == 0) {
        lo = hi = mid;
        break;
      }
      if (OppositeSigns(vlo, vm)) {
        hi = mid;
      } else {
        lo = mid;
        vlo = vm;
      }
    }
    zeros.push_back(lo + (hi - lo) / 2);
  }
}

// The load per length of a case or combination along Z on a stretch that no
// end of a distributed load cuts, where it is linear: q at the stretch's
// start a and its slope dq/dx.
struct LinearLoad {
  double q = 0, slope = 0;
};

LinearLoad LoadOn(const std::vector<CaseOnBar>& cases, const Terms& terms, double a, double b) {
  const double mid = a + (b - a) / 2;
  LinearLoad line;
  for (const CombinationTerm& term : terms) {
    for (const BarLoad* load : *cases[static_cast<std::size_t>(term.Case)].loads) {
      if (load->Kind != BarLoadKind::Uniform && load->Kind != BarLoadKind::Linear) continue;
      if (!(load->To > load->From) || mid < load->From || mid > load->To) continue;
      line.q = line.q + term.Factor * LoadAt(*load, a);
      line.slope = line.slope + term.Factor * (load->Value2 - load->Value1) / (load->To - load->From);
    }
  }
  return line;
}

// The zero of v + q·t + c·t² between t0 and t1, where it is monotone and
// changes sign. Of the two roots, the one of larger magnitude is S/c with
// S = −(q + sign(q)·√(q² − 4cv))/2, whose two terms never cancel, and the
// other v/S, from the product of the roots v/c: neither subtracts nearly
// equal numbers.
double ZeroBetween(double v, double q, double c, double t0, double t1) {
  double t = t0 + (t1 - t0) / 2;
  if (c == 0) {
    if (q != 0) t = -v / q;
  } else {
    const double S = -(q + std::copysign(std::sqrt(std::max(q * q - 4 * c * v, 0.0)), q)) / 2;
    const double r1 = S / c, r2 = S != 0 ? v / S : r1;
    auto outside = [&](double r) { return r < t0 ? t0 - r : r > t1 ? r - t1 : 0.0; };
    t = outside(r2) < outside(r1) ? r2 : r1;
  }
  return std::clamp(t, t0, t1);
}

// The points between two stations where the shear of a case or combination
// changes sign: the bending moment's extremes. Between the ends of the
// distributed loads (`bounds`, sorted, those inside the stretch counting)
// the load is linear and the shear a quadratic. Its values at the ends of
// each piece and where it turns split the stretch into parts where it is
// monotone; a change of sign along one is its only zero, which the
// quadratic gives in closed form. A zero that the shear only touches is no
// extreme, and one at a sample is taken there.
void ShearZeros(const std::vector<CaseOnBar>& cases, const Terms& terms, double from, double to,
                const std::vector<double>& bounds, std::vector<double>& zeros) {
  std::vector<double> ends = {from};
  for (auto it = std::upper_bound(bounds.begin(), bounds.end(), from); it != bounds.end() && *it < to; ++it) {
    ends.push_back(*it);
  }
  ends.push_back(to);

  // The shear is v + q·t + c·t² with t = x − a on the piece from a.
  struct Quadratic {
    double a, v, q, c;
  };
  // The shear at x, and the piece that x ends.
  struct Sample {
    double x, v;
    std::size_t piece;
  };
  std::vector<Quadratic> pieces;
  std::vector<Sample> samples;
  double v = Read(cases, terms, from, true).shear;
  samples.push_back({from, v, 0});
  for (std::size_t j = 0; j + 1 < ends.size(); ++j) {
    const double a = ends[j], b = ends[j + 1];
    const LinearLoad line = LoadOn(cases, terms, a, b);
    const Quadratic p = {a, v, line.q, line.slope / 2};
    pieces.push_back(p);
    if (p.c != 0) {
      const double turn = -p.q / (2 * p.c);
      if (turn > 0 && turn < b - a) samples.push_back({a + turn, p.v + p.q * turn + p.c * turn * turn, j});
    }
    // The far station is read from before it; the ends of distributed loads
    // have no concentrated load at them.
    v = Read(cases, terms, b, j + 2 < ends.size()).shear;
    samples.push_back({b, v, j});
  }

  const Sample* last = nullptr;  // the last sample where the shear is not zero
  const Sample* zero = nullptr;  // the first sample after it where it is
  for (const Sample& s : samples) {
    if (s.v == 0) {
      if (!zero) zero = &s;
      continue;
    }
    if (last && OppositeSigns(last->v, s.v)) {
      if (zero) {
        zeros.push_back(zero->x);
      } else {
        const Quadratic& p = pieces[s.piece];
        zeros.push_back(p.a + ZeroBetween(p.v, p.q, p.c, last->x - p.a, s.x - p.a));
      }
    }
    last = &s;
    zero = nullptr;
  }
}

int Order(StationKind kind) {
  switch (kind) {
    case StationKind::BeforeLoad: return 0;
    case StationKind::AfterLoad: return 2;
    default: return 1;
  }
}

// The positions of the loads of any case on bar b that `which` picks,
// sorted, each once.
template <typename Which>
std::vector<double> LoadPositions(const std::vector<const LoadsOnBars*>& byCase, int32_t b, Which which) {
  std::vector<double> at;
  for (const LoadsOnBars* loads : byCase) {
    for (const BarLoad* load : (*loads)[static_cast<std::size_t>(b)]) which(*load, at);
  }
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  return at;
}

// The equal divisions and both sides of every concentrated load of any
// case, ordered by x, no two closer than StationResolution but for the
// sides of a jump: a division that close to a load gives way to its sides.
std::vector<BarStation> LoadStations(double L, int32_t divisions, const std::vector<const LoadsOnBars*>& byCase,
                                     int32_t b) {
  const std::vector<double> at = LoadPositions(byCase, b, [](const BarLoad& load, std::vector<double>& into) {
    if (IsConcentrated(load.Kind)) into.push_back(load.From);
  });
  struct Jump {
    double before, after;
  };
  std::vector<Jump> jumps;
  for (double a : at) {
    if (!jumps.empty() && a - jumps.back().after < StationResolution) {
      jumps.back().after = a;
    } else {
      jumps.push_back({a, a});
    }
  }
  for (Jump& j : jumps) {
    if (j.before < StationResolution) j.before = 0;
    if (L - j.after < StationResolution) j.after = L;
  }
  std::vector<BarStation> stations;
  std::size_t next = 0;  // the first jump not wholly before x
  for (int32_t k = 0; k <= divisions; ++k) {
    const double x = k == divisions ? L : L * k / divisions;
    while (next < jumps.size() && !(x < jumps[next].after + StationResolution)) ++next;
    if (next == jumps.size() || !(x > jumps[next].before - StationResolution)) {
      stations.push_back({x, StationKind::Division});
    }
  }
  for (const Jump& j : jumps) {
    stations.push_back({j.before, StationKind::BeforeLoad});
    stations.push_back({j.after, StationKind::AfterLoad});
  }
  std::stable_sort(stations.begin(), stations.end(), [](const BarStation& p, const BarStation& q) {
    return p.X < q.X || (p.X == q.X && Order(p.Kind) < Order(q.Kind));
  });
  return stations;
}

// The station's values, and the extremes over the stations and, for the
// deflection, over the points between them where the slope is zero.
BarResultsAlong Along(const std::vector<CaseOnBar>& cases, const Terms& terms, const std::vector<BarStation>& at,
                      const std::vector<double>& ownPeaks) {
  BarResultsAlong r;
  r.Stations = at;
  // Each of its own peaks is the peak station nearest it, the others are
  // other results' peaks.
  for (BarStation& s : r.Stations) {
    if (s.Kind == StationKind::Peak) s.Kind = StationKind::OtherPeak;
  }
  for (double x : ownPeaks) {
    BarStation* nearest = nullptr;
    for (BarStation& s : r.Stations) {
      if (s.Kind != StationKind::OtherPeak && s.Kind != StationKind::Peak) continue;
      if (std::fabs(s.X - x) < StationResolution && (!nearest || std::fabs(s.X - x) < std::fabs(nearest->X - x))) {
        nearest = &s;
      }
    }
    if (nearest) nearest->Kind = StationKind::Peak;
  }
  BarExtremes& e = r.Extremes;
  for (std::size_t i = 0; i < at.size(); ++i) {
    BarStation& s = r.Stations[i];
    const Reading v = Read(cases, terms, s.X, s.Kind != StationKind::BeforeLoad);
    s.Torsion = v.torsion;
    s.Moment = v.moment;
    s.Shear = v.shear;
    s.Deflection = v.deflection;
    if (i == 0 || s.Moment > e.MaxMoment.Value) e.MaxMoment = {s.Moment, s.X};
    if (i == 0 || s.Moment < e.MinMoment.Value) e.MinMoment = {s.Moment, s.X};
    if (i == 0 || std::fabs(s.Shear) > std::fabs(e.Shear.Value)) e.Shear = {s.Shear, s.X};
    if (i == 0 || std::fabs(s.Torsion) > std::fabs(e.Torsion.Value)) e.Torsion = {s.Torsion, s.X};
    if (i == 0 || std::fabs(s.Deflection) > std::fabs(e.Deflection.Value)) e.Deflection = {s.Deflection, s.X};
  }
  // The slope is continuous along the whole bar: the stretches between
  // divisions and loads are searched, the moment's peaks being no bounds
  // for it.
  std::vector<double> flat;
  std::size_t from = 0;
  for (std::size_t i = 1; i < at.size(); ++i) {
    if (at[i].Kind == StationKind::Peak || !(at[i].X > at[from].X)) continue;
    FindZeros(at[from].X, at[i].X, [&](double x, bool) { return Read(cases, terms, x, true).slope; }, flat);
    from = i;
  }
  for (double x : flat) {
    const double w = Read(cases, terms, x, true).deflection;
    if (std::fabs(w) > std::fabs(r.Extremes.Deflection.Value)) r.Extremes.Deflection = {w, x};
  }
  return r;
}

}  // namespace

void ComputeResultsAlongBars(ModelStore& store) {
  const ModelExtension& ext = store.Extension;
  const int32_t caseCount = ext.CaseCount(), combinationCount = ext.CombinationCount();
  std::vector<LoadsOnBars> loads;
  std::vector<const LoadsOnBars*> byCase;
  loads.reserve(static_cast<std::size_t>(caseCount));
  for (int32_t c = 1; c <= caseCount; ++c) loads.push_back(LoadsByBar(store, ext.Cases[c]));
  for (const LoadsOnBars& l : loads) byCase.push_back(&l);

  // Every case and combination as terms over the cases, cases first.
  std::vector<Terms> results;
  for (int32_t c = 1; c <= caseCount; ++c) results.push_back({{c, 1.0}});
  for (int32_t n = 1; n <= combinationCount; ++n) results.push_back(ext.Combinations[n].Terms);
  for (int32_t c = 1; c <= caseCount; ++c) store.CaseResults[c].AlongBars.Resize(store.BarCount);
  for (int32_t n = 1; n <= combinationCount; ++n) store.CombinationResults[n].AlongBars.Resize(store.BarCount);

  FloatEnvironment environment;
  std::vector<CaseOnBar> cases(static_cast<std::size_t>(caseCount) + 1);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    for (int32_t c = 1; c <= caseCount; ++c) {
      cases[static_cast<std::size_t>(c)] =
          Prepare(store, b, store.CaseResults[c], loads[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(b)]);
    }
    const double L = store.BarRecord[b].Length;
    std::vector<BarStation> at = LoadStations(L, ext.Stations, byCase, b);
    const std::vector<double> bounds = LoadPositions(byCase, b, [](const BarLoad& load, std::vector<double>& into) {
      if (load.Kind != BarLoadKind::Uniform && load.Kind != BarLoadKind::Linear) return;
      into.push_back(load.From);
      into.push_back(load.To);
    });

    // The moment's extremes of every case and combination, between the
    // stations where the shear is continuous: not across a jump.
    std::vector<std::vector<double>> own(results.size());
    std::vector<double> peaks;
    for (std::size_t r = 0; r < results.size(); ++r) {
      for (std::size_t i = 0; i + 1 < at.size(); ++i) {
        if (at[i].Kind == StationKind::BeforeLoad || !(at[i + 1].X > at[i].X)) continue;
        ShearZeros(cases, results[r], at[i].X, at[i + 1].X, bounds, own[r]);
      }
      peaks.insert(peaks.end(), own[r].begin(), own[r].end());
    }
    // A peak is a station of its own where it is StationResolution or more
    // from the stations on both sides.
    std::sort(peaks.begin(), peaks.end());
    std::vector<BarStation> withPeaks;
    std::size_t next = 0;
    for (const BarStation& s : at) {
      for (; next < peaks.size() && peaks[next] < s.X; ++next) {
        const double x = peaks[next];
        if (s.X - x >= StationResolution && (withPeaks.empty() || x - withPeaks.back().X >= StationResolution)) {
          withPeaks.push_back({x, StationKind::Peak});
        }
      }
      withPeaks.push_back(s);
    }

    for (std::size_t r = 0; r < results.size(); ++r) {
      LoadCaseResults& into = r < static_cast<std::size_t>(caseCount)
                                  ? store.CaseResults[static_cast<int64_t>(r) + 1]
                                  : store.CombinationResults[static_cast<int64_t>(r) - caseCount + 1];
      into.AlongBars[b] = Along(cases, results[r], withPeaks, own[r]);
    }
    if (FloatFaultRaised()) {
      RaiseFloatFault("the results along bar " + std::to_string(b) + " (nodes " +
                      std::to_string(store.BarStartNode[b]) + " to " + std::to_string(store.BarEndNode[b]) +
                      ") are beyond the range of doubles");
    }
  }
}

}  // namespace lorvana
