/*
 * Works out the torsion, bending moment, shear and deflection at stations along a bar, for one
 * load case or a combination. BarStationsOf places the stations from the model's extension alone,
 * so every case and combination of a bar gets the same list in the same order. CaseStations reads
 * the start end forces and both end translations from CaseResults, adds the effect of each load
 * before a station to get the actions, and integrates the curvature twice to get the deflection.
 * CombinationStations calls CaseStations once per term and adds the factored results index by
 * index.
 */
#include "analysis/BarStations.h"

#include <algorithm>
#include <cmath>

#include "analysis/BarLoads.h"
#include "model/FloatFaults.h"

namespace lorvana {

namespace {

// These loads stand at one point, so each gets a station on both sides.
bool IsConcentrated(BarLoadKind kind) {
  return kind == BarLoadKind::Point || kind == BarLoadKind::Moment || kind == BarLoadKind::Torque;
}

// Three-point Gauss–Legendre quadrature of f over [lo, hi]: exact for
// polynomials up to degree 5.
template <typename F>
double Gauss3(double lo, double hi, F f) {
  // An empty or reversed interval, or one with a NaN end, adds nothing.
  if (!(hi > lo)) return 0;
  const double mid = 0.5 * (lo + hi), half = 0.5 * (hi - lo), r = std::sqrt(0.6);
  return half * ((5.0 / 9.0) * f(mid - half * r) + (8.0 / 9.0) * f(mid) + (5.0 / 9.0) * f(mid + half * r));
}

// Called only inside Gauss3, which has already returned when min(x, To) is not past From, so the
// divisor To − From is always positive here.
double LoadAt(const BarLoad& load, double s) {
  return load.Value1 + (load.Value2 - load.Value1) * ((s - load.From) / (load.To - load.From));
}

// The pointers point into loadCase.BarLoads, in the order listed there.
std::vector<const BarLoad*> LoadsOn(const LoadCase& loadCase, int32_t b) {
  std::vector<const BarLoad*> loads;
  for (const BarLoad& load : loadCase.BarLoads) {
    if (load.Bar == b) loads.push_back(&load);
  }
  return loads;
}

struct Actions {
  double torsion, moment, shear;
};

// T, M and V at x from the start end forces f and the loads before x.
Actions ActionsAt(double x, bool afterLoad, const double (&f)[4], const std::vector<const BarLoad*>& loads) {
  Actions a{f[1], f[2] + f[3] * x, f[3]};
  for (const BarLoad* load : loads) {
    const double a0 = load->From;
    // A load at exactly x counts only for the after-load station.
    const bool passed = a0 < x || (afterLoad && a0 == x);
    switch (load->Kind) {
      case BarLoadKind::Uniform:
      case BarLoadKind::Linear: {
        // Only the part of the load from From up to x counts; when x is at or before From, Gauss3
        // gives 0.
        const double to = std::min(x, load->To);
        a.moment = a.moment + Gauss3(a0, to, [&](double s) { return (x - s) * LoadAt(*load, s); });
        a.shear = a.shear + Gauss3(a0, to, [&](double s) { return LoadAt(*load, s); });
        break;
      }
      case BarLoadKind::TorqueAlong:
        a.torsion = a.torsion + Gauss3(a0, std::min(x, load->To), [&](double s) { return LoadAt(*load, s); });
        break;
      case BarLoadKind::Point:
        if (passed) {
          a.moment = a.moment + load->Value1 * (x - a0);
          a.shear = a.shear + load->Value1;
        }
        break;
      case BarLoadKind::Moment:
        if (passed) a.moment = a.moment + load->Value1;
        break;
      case BarLoadKind::Torque:
        if (passed) a.torsion = a.torsion + load->Value1;
        break;
      // A temperature load changes no action; it enters only the curvature.
      case BarLoadKind::Temperature: break;
    }
  }
  return a;
}

// ∫₀ˣ (x − s)·κ(s) ds, κ = M/EI + αΔT/h, in pieces between the points
// where a load starts, ends or stands, so that each piece is a polynomial
// of degree 4 at most.
double CurvatureIntegral(double x, const double (&f)[4], const std::vector<const BarLoad*>& loads, double EI) {
  // The thermal curvature is the same all along the bar: the sum of αΔT/h over its temperature
  // loads.
  double thermal = 0;
  for (const BarLoad* load : loads) {
    if (load->Kind == BarLoadKind::Temperature) thermal = thermal + load->Alpha * load->Value1 / load->Depth;
  }
  std::vector<double> breaks = {0, x};
  for (const BarLoad* load : loads) {
    for (double p : {load->From, load->To}) {
      // Repeated break points make pieces of zero length, which Gauss3 turns into 0.
      if (p > 0 && p < x) breaks.push_back(p);
    }
  }
  std::sort(breaks.begin(), breaks.end());
  double sum = 0;
  for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
    sum = sum + Gauss3(breaks[k], breaks[k + 1], [&](double s) {
            // With EI zero, only the thermal curvature is left.
            const double moment = EI != 0 ? ActionsAt(s, false, f, loads).moment / EI : 0.0;
            return (x - s) * (moment + thermal);
          });
  }
  return sum;
}

}  // namespace

std::vector<BarStation> BarStationsOf(const ModelStore& store, int32_t b) {
  const ModelExtension& x = store.Extension;
  const double L = store.BarRecord[b].Length;
  const int32_t divisions = std::max(x.Stations, 1);
  std::vector<double> at;
  for (int32_t c = 1; c <= x.CaseCount(); ++c) {
    for (const BarLoad* load : LoadsOn(x.Cases[c], b)) {
      if (IsConcentrated(load->Kind)) at.push_back(load->From);
    }
  }
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());

  std::vector<BarStation> stations;
  for (int32_t k = 0; k <= divisions; ++k) {
    // The last station is set to exactly L rather than L·k/divisions.
    const double xk = k == divisions ? L : L * k / divisions;
    // A division that falls on a load is replaced by the load's pair. With Stations 4, L = 8 and a
    // point load at 2, the list is 0, 2 before, 2 after, 4, 6, 8.
    if (!std::binary_search(at.begin(), at.end(), xk)) stations.push_back({xk, false});
  }
  for (double a : at) {
    stations.push_back({a, false});
    stations.push_back({a, true});
  }
  // Stations at the same x put the one before the load first.
  std::stable_sort(stations.begin(), stations.end(), [](const BarStation& p, const BarStation& q) {
    return p.x < q.x || (p.x == q.x && !p.afterLoad && q.afterLoad);
  });
  return stations;
}

std::vector<BarStation> CaseStations(const ModelStore& store, int32_t c, int32_t b) {
  FloatEnvironment environment;
  const LoadCaseResults& results = store.CaseResults[c];
  const std::vector<const BarLoad*> loads = LoadsOn(store.Extension.Cases[c], b);
  const double L = store.BarRecord[b].Length, EI = BarEI(store, b);
  const double f[4] = {0, results.EndForces(b, 1), results.EndForces(b, 2), results.EndForces(b, 3)};
  // Node indices are widened to 64 bits before they are multiplied by 3.
  const double wi = results.Displacements[3 * int64_t{store.BarStartNode[b]}];
  const double wj = results.Displacements[3 * int64_t{store.BarEndNode[b]}];
  // The slope at the start that takes the bent bar from wi to wj.
  const double slope = (wj - wi - CurvatureIntegral(L, f, loads, EI)) / L;
  std::vector<BarStation> stations = BarStationsOf(store, b);
  for (BarStation& s : stations) {
    const Actions a = ActionsAt(s.x, s.afterLoad, f, loads);
    s.torsion = a.torsion;
    s.moment = a.moment;
    s.shear = a.shear;
    s.deflection = wi + slope * s.x + CurvatureIntegral(s.x, f, loads, EI);
  }
  return stations;
}

std::vector<BarStation> CombinationStations(const ModelStore& store, int32_t n, int32_t b) {
  std::vector<BarStation> stations = BarStationsOf(store, b);
  // The first term assigns and the later ones add, so a single term gives exactly its factor times
  // its case.
  bool first = true;
  for (const CombinationTerm& term : store.Extension.Combinations[n].Terms) {
    // Indexing part by i relies on its stations matching these one for one, which holds because
    // BarStationsOf depends only on the store and b.
    const std::vector<BarStation> part = CaseStations(store, term.Case, b);
    const double k = term.Factor;
    for (std::size_t i = 0; i < stations.size(); ++i) {
      BarStation& s = stations[i];
      s.torsion = first ? k * part[i].torsion : s.torsion + k * part[i].torsion;
      s.moment = first ? k * part[i].moment : s.moment + k * part[i].moment;
      s.shear = first ? k * part[i].shear : s.shear + k * part[i].shear;
      s.deflection = first ? k * part[i].deflection : s.deflection + k * part[i].deflection;
    }
    first = false;
  }
  return stations;
}

}  // namespace lorvana
