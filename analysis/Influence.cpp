// Influence surfaces by the reciprocal theorem (Müller-Breslau).
//
// Every result asked for is a sum of bar end forces with weights w, or a
// factor times one displacement:
//   R = Σ_bars w·f + c·u_e,   f = k·T·d + f_F   (analysis/BarLoads.h),
// so R = g·u + Σ_bars w·f_F with the adjoint load g = Σ (k·T)ᵀ·w + c·e.
// With z = K⁻¹·g, a unit force whose equivalent nodal loads are
// f_eq = −Tᵀ·f_F (on bar j) gives
//   η = z·f_eq + w_j·f_F = (w_j − T·z_j)·f_F,
// z_j the displacements of bar j's nodes: one dot product of six per
// point, with f_F the fixed-end forces of P = −1 there. A force at a node
// has f_eq = −1 on its W alone: η = −z_W, and a support's reaction at that
// node takes the force itself.
//
// A bending moment or a shear at a point a of a bar adds the statics
// between the bar's start and a (analysis/AlongBars.cpp):
//   M(a) = M1 + V1·a + P·(a − x),   V(a) = V1 + P,   for the force before a,
// and "before" is as the results along bars read it: a force at a itself
// counts, the station being read after it.
#include "analysis/Influence.h"

#include <cmath>
#include <string>
#include <vector>

#include "analysis/BarLoads.h"
#include "analysis/BarMatrices.h"
#include "model/AlongBars.h"
#include "model/Errors.h"
#include "model/ExtensionRules.h"
#include "model/FloatFaults.h"

namespace lorvana {

namespace {

// The unit force of an influence surface: downward.
constexpr double UnitForce = -1;

// The end forces of one bar that a result adds up, by their weights.
struct BarWeights {
  int32_t Bar = 0;
  BarVector w = {};
};

// Six end forces, to be kept in a vector.
struct Six {
  BarVector f = {};
};

// A result as its bars' end forces and one displacement give it.
struct ResultTerms {
  std::vector<BarWeights> Bars;
  int64_t Equation = 0;  // the displacement it takes, 0 for none
  double Factor = 0;     // times this
};

ResultTerms TermsOf(const ModelStore& store, const InfluenceRequest& r) {
  ResultTerms terms;
  switch (r.Kind) {
    case InfluenceKind::AlongBar: {
      BarWeights b{r.Target, {}};
      if (r.Quantity == AlongQuantity::Moment) {
        b.w[2] = 1;  // M1 + V1·a
        b.w[3] = r.At;
      } else if (r.Quantity == AlongQuantity::Shear) {
        b.w[3] = 1;
      } else {
        b.w[1] = 1;
      }
      terms.Bars.push_back(b);
      break;
    }
    case InfluenceKind::BarEnd: {
      BarWeights b{r.Target, {}};
      b.w[r.Component] = 1;
      terms.Bars.push_back(b);
      break;
    }
    case InfluenceKind::Displacement:
      terms.Equation = 3 * (int64_t{r.Target} - 1) + r.Component;
      terms.Factor = 1;
      break;
    case InfluenceKind::Reaction: {
      const int k = r.Component;
      // The reader checks it; a model changed since (the Python module
      // frees degrees of freedom) is checked here.
      const std::string why = ReactionOnFree(store, r.Target, k);
      if (!why.empty()) throw EModelError("influence surface " + std::to_string(r.Number) + ": " + why);
      if (!IsFixed(store.NodalRestraints(r.Target, k))) {
        // A spring's force, −k·u.
        terms.Equation = 3 * (int64_t{r.Target} - 1) + k;
        terms.Factor = -store.Extension.Springs(r.Target, k);
        break;
      }
      // The bars' end forces gathered at the node in global axes, as
      // Reactions.cpp gathers them: row k of the end's Tᵀ·f.
      BarMatrix T;
      for (int32_t b = 1; b <= store.BarCount; ++b) {
        const int32_t node[2] = {store.BarStartNode[b], store.BarEndNode[b]};
        if (node[0] != r.Target && node[1] != r.Target) continue;
        BuildRotation(store, b, T);
        BarWeights on{b, {}};
        for (int end = 0; end < 2; ++end) {
          if (node[end] != r.Target) continue;
          for (int m = 1; m <= 3; ++m) on.w[3 * end + m] = T[3 * end + m][3 * end + k];
        }
        terms.Bars.push_back(on);
      }
      break;
    }
  }
  return terms;
}

// The file's equation of row p (1 … 6) of bar b's matrices.
int64_t BarEquation(const ModelStore& store, int32_t b, int p) {
  const int64_t node = p <= 3 ? store.BarStartNode[b] : store.BarEndNode[b];
  return 3 * (node - 1) + (p - 1) % 3 + 1;
}

// The fixed-end forces of the unit force at x on bar b, condensed for its
// releases.
void UnitForceFixedEnd(const ModelStore& store, int32_t b, double x, BarVector& fF) {
  BarLoad load;
  load.Kind = BarLoadKind::Point;
  load.Bar = b;
  load.Value1 = load.Value2 = UnitForce;
  load.From = load.To = x;
  BuildFixedEndForces(store, b, {&load}, fF);
}

// What the unit force at x on the result's own bar adds between the bar's
// start and the result's point: the statics of the results along bars.
// `counted`: whether a force at the point itself is before it (the value
// with the force there) or after it (the limit from the end's side).
double Statics(const InfluenceRequest& r, double x, bool counted) {
  if (r.Kind != InfluenceKind::AlongBar) return 0;
  if (!(x < r.At || (counted && x == r.At))) return 0;
  if (r.Quantity == AlongQuantity::Moment) return UnitForce * (r.At - x);
  if (r.Quantity == AlongQuantity::Shear) return UnitForce;
  return 0;  // a force along Z twists nothing on its own
}

// One surface being worked out: per bar the weights a = w − T·z that turn a
// unit force's fixed-end forces into the ordinate.
struct SurfaceOnBars {
  const InfluenceRequest* request = nullptr;
  std::vector<Six> a;  // per bar, from 1

  double Ordinate(int32_t b, double x, const BarVector& fF, bool counted) const {
    const BarVector& ab = a[static_cast<std::size_t>(b)].f;
    double sum = 0;
    for (int m = 1; m <= 6; ++m) sum = sum + ab[m] * fF[m];
    if (request->Kind == InfluenceKind::AlongBar && b == request->Target) sum = sum + Statics(*request, x, counted);
    return sum;
  }
};

// a = w − T·z for bar b, T its rotation.
void BarFactors(const ModelStore& store, int32_t b, const BarMatrix& T, const double* z, const BarVector* w,
                BarVector& a) {
  double d[7];
  for (int p = 1; p <= 6; ++p) d[p] = z[BarEquation(store, b, p)];
  for (int r = 1; r <= 6; ++r) {
    double sum = 0;
    for (int p = 1; p <= 6; ++p) sum = sum + T[r][p] * d[p];
    a[r] = (w ? (*w)[r] : 0.0) - sum;
  }
}

SurfaceOnBars Prepare(const ModelStore& store, const std::vector<BarMatrix>& rotations, const InfluenceRequest& request,
                      const double* z) {
  SurfaceOnBars s;
  s.request = &request;
  s.a.resize(static_cast<std::size_t>(std::max(store.BarCount, 0)) + 1);
  const ResultTerms terms = TermsOf(store, request);
  std::vector<const BarVector*> weights(s.a.size(), nullptr);
  for (const BarWeights& b : terms.Bars) weights[static_cast<std::size_t>(b.Bar)] = &b.w;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    BarFactors(store, b, rotations[static_cast<std::size_t>(b)], z, weights[static_cast<std::size_t>(b)],
               s.a[static_cast<std::size_t>(b)].f);
  }
  return s;
}

// The ordinate of a unit force at node m: its W's displacement under the
// adjoint load, and a support's reaction at m takes the force itself.
double AtNode(const ModelStore& store, const InfluenceRequest& request, const double* z, int32_t m) {
  const int64_t e = 3 * int64_t{m};
  // + 0: a node that does not move shows 0, not −0.
  double value = UnitForce * z[e] + 0.0;
  if (request.Kind == InfluenceKind::Reaction && request.Target == m && request.Component == 3 &&
      IsFixed(store.NodalRestraints[e])) {
    value = value - UnitForce;  // reaction = gathered end forces − load
  }
  return value;
}

// A bar's equal divisions and the fixed-end forces of the unit force at
// each, the same for every surface.
struct BarStations {
  std::vector<double> X;
  std::vector<Six> fixedEnd;
};

std::vector<BarStations> Divisions(const ModelStore& store) {
  const int32_t divisions = store.Extension.Stations;
  std::vector<BarStations> bars(static_cast<std::size_t>(std::max(store.BarCount, 0)) + 1);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const double L = store.BarRecord[b].Length;
    BarStations& s = bars[static_cast<std::size_t>(b)];
    s.X.resize(static_cast<std::size_t>(divisions) + 1);
    s.fixedEnd.resize(s.X.size());
    for (int32_t k = 0; k <= divisions; ++k) {
      // As the results along bars place their divisions.
      const double x = k == divisions ? L : L * k / divisions;
      s.X[static_cast<std::size_t>(k)] = x;
      UnitForceFixedEnd(store, b, x, s.fixedEnd[static_cast<std::size_t>(k)].f);
    }
  }
  return bars;
}

// The ordinates along bar b, added to `along`: its divisions, and on the
// result's own bar its point, which a division closer than
// StationResolution gives way to (but the bar's ends, which every bar
// shows).
void AlongBar(const ModelStore& store, const SurfaceOnBars& s, int32_t b, const BarStations& divisions,
              std::vector<InfluenceOrdinate>& along) {
  const InfluenceRequest& r = *s.request;
  const bool own = r.Kind == InfluenceKind::AlongBar && r.Target == b;
  const double L = store.BarRecord[b].Length;
  bool pointDone = !own;
  auto addPoint = [&]() {
    BarVector fF;
    UnitForceFixedEnd(store, b, r.At, fF);
    along.push_back({r.At, s.Ordinate(b, r.At, fF, true)});
    // The shear jumps under the force: the limit as it comes from the end's side.
    if (r.Quantity == AlongQuantity::Shear && r.At < L) along.push_back({r.At, s.Ordinate(b, r.At, fF, false)});
    pointDone = true;
  };
  for (std::size_t k = 0; k < divisions.X.size(); ++k) {
    const double x = divisions.X[k];
    if (!pointDone && r.At <= x) addPoint();
    if (own && (x == r.At || (std::fabs(x - r.At) < StationResolution && x > 0 && x < L))) continue;
    along.push_back({x, s.Ordinate(b, x, divisions.fixedEnd[k].f, true)});
  }
  if (!pointDone) addPoint();
}

void Extremes(const ModelStore& store, InfluenceSurface& surface) {
  bool first = true;
  auto consider = [&](double value, int32_t node, int32_t bar, double x) {
    // Most ordinates are neither: where they are is worked out only for those that are.
    if (!first && !(value > surface.Max.Value) && !(value < surface.Min.Value)) return;
    InfluencePlace place{value, node, bar, x, 0, 0};
    if (bar == 0) {
      place.PointX = store.NodeX[node];
      place.PointY = store.NodeY[node];
    } else {
      const int32_t i = store.BarStartNode[bar];
      place.PointX = store.NodeX[i] + x * store.BarRecord[bar].Cos;
      place.PointY = store.NodeY[i] + x * store.BarRecord[bar].Sin;
    }
    if (first || value > surface.Max.Value) surface.Max = place;
    if (first || value < surface.Min.Value) surface.Min = place;
    first = false;
  };
  for (int32_t m = 1; m <= store.NodeCount; ++m) consider(surface.AtNodes[m], m, 0, 0);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    for (const InfluenceOrdinate& o : surface.OnBar(b)) consider(o.Value, 0, b, o.X);
  }
}

}  // namespace

void AdjointLoads(const ModelStore& store, Matrix& loads, int64_t first) {
  FloatEnvironment environment;
  const int64_t n = EquationCount(store);
  const ModelExtension& x = store.Extension;
  BarMatrix k, T;
  for (int64_t s = 1; s <= x.Influences.Size(); ++s) {
    double* g = loads.Row(first + s - 1);
    for (int64_t e = 1; e <= n; ++e) g[e] = 0;
    const ResultTerms terms = TermsOf(store, x.Influences[s]);
    for (const BarWeights& b : terms.Bars) {
      // R = w·(k·T·d): g gets (k·T)ᵀ·w on the bar's equations.
      BuildBarStiffness(store, b.Bar, k);
      BuildRotation(store, b.Bar, T);
      double kw[7];
      for (int m = 1; m <= 6; ++m) {
        double sum = 0;
        for (int r = 1; r <= 6; ++r) sum = sum + k[r][m] * b.w[r];
        kw[m] = sum;
      }
      for (int p = 1; p <= 6; ++p) {
        double sum = 0;
        for (int m = 1; m <= 6; ++m) sum = sum + T[m][p] * kw[m];
        const int64_t e = BarEquation(store, b.Bar, p);
        g[e] = g[e] + sum;
      }
    }
    if (terms.Equation > 0) g[terms.Equation] = g[terms.Equation] + terms.Factor;
    // The solver takes a fixed degree of freedom's entry as its
    // displacement, which the adjoint problem holds at 0.
    for (int64_t e = 1; e <= n; ++e) {
      if (IsFixed(store.NodalRestraints[e])) g[e] = 0;
    }
    if (FloatFaultRaised()) {
      RaiseFloatFault("the adjoint load of influence surface " + std::to_string(s) + " is beyond the range of doubles");
    }
  }
}

void ComputeInfluenceSurfaces(ModelStore& store, const Matrix& displacements, int64_t first) {
  FloatEnvironment environment;
  const ModelExtension& x = store.Extension;
  const int64_t n = EquationCount(store);
  store.Influence.Resize(x.Influences.Size());
  if (x.Influences.Size() == 0) return;
  const std::vector<BarStations> divisions = Divisions(store);
  std::vector<BarMatrix> rotations(static_cast<std::size_t>(std::max(store.BarCount, 0)) + 1);
  for (int32_t b = 1; b <= store.BarCount; ++b) BuildRotation(store, b, rotations[static_cast<std::size_t>(b)]);
  // Exactly: the ordinates of all the surfaces are most of their memory.
  std::size_t ordinates = 2;
  for (int32_t b = 1; b <= store.BarCount; ++b) ordinates += divisions[static_cast<std::size_t>(b)].X.size();
  for (int64_t s = 1; s <= x.Influences.Size(); ++s) {
    StopIfCancelled(store);
    const InfluenceRequest& request = x.Influences[s];
    InfluenceSurface& surface = store.Influence[s];
    surface.Number = request.Number;
    surface.Name = request.Name;
    surface.Adjoint.Resize(n);
    const double* row = displacements.Row(first + s - 1);
    for (int64_t e = 1; e <= n; ++e) surface.Adjoint[e] = row[e];
    const double* z = &surface.Adjoint[1] - 1;
    surface.AtNodes.Resize(store.NodeCount);
    for (int32_t m = 1; m <= store.NodeCount; ++m) surface.AtNodes[m] = AtNode(store, request, z, m);
    const SurfaceOnBars onBars = Prepare(store, rotations, request, z);
    surface.Along.reserve(ordinates);
    surface.First.assign(static_cast<std::size_t>(std::max(store.BarCount, 0)) + 2, 0);
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      surface.First[static_cast<std::size_t>(b)] = static_cast<int64_t>(surface.Along.size());
      AlongBar(store, onBars, b, divisions[static_cast<std::size_t>(b)], surface.Along);
    }
    surface.First[static_cast<std::size_t>(std::max(store.BarCount, 0)) + 1] = static_cast<int64_t>(surface.Along.size());
    Extremes(store, surface);
    if (FloatFaultRaised()) {
      RaiseFloatFault("the ordinates of influence surface " + std::to_string(s) + " are beyond the range of doubles");
    }
  }
}

OrdinateProbe ProbeAt(const ModelStore& store, const DeckPlace& place) {
  OrdinateProbe probe;
  if (place.kind == DeckPlace::OnBar) {
    const int32_t b = place.Bar;
    if (place.X == 0 || place.X == store.BarRecord[b].Length) {
      probe.kind = OrdinateProbe::AtNode;
      probe.Node = place.X == 0 ? store.BarStartNode[b] : store.BarEndNode[b];
      return probe;
    }
    probe.kind = OrdinateProbe::OnBar;
    probe.Bar = b;
    probe.X = place.X;
    UnitForceFixedEnd(store, b, place.X, probe.FixedEnd);
  } else if (place.kind == DeckPlace::InCell) {
    probe.kind = OrdinateProbe::InCell;
    probe.Count = place.Count;
    for (int c = 0; c < place.Count; ++c) {
      probe.Nodes[c] = place.Nodes[c];
      probe.Weights[c] = place.Weights[c];
    }
  }
  return probe;
}

namespace {

// The ordinate at `probe`, a the factors of the probe's bar when it is on
// one: the sum in the order SurfaceOnBars::Ordinate adds it up, so that
// every way of reading a surface gives the same bits.
double ProbeOrdinate(const InfluenceRequest& request, const InfluenceSurface& surface, const OrdinateProbe& probe,
                     const double* a) {
  switch (probe.kind) {
    case OrdinateProbe::AtNode: return surface.AtNodes[probe.Node];
    case OrdinateProbe::OnBar: {
      double sum = 0;
      for (int m = 1; m <= 6; ++m) sum = sum + a[m] * probe.FixedEnd[m];
      if (request.Kind == InfluenceKind::AlongBar && probe.Bar == request.Target) {
        sum = sum + Statics(request, probe.X, true);
      }
      return sum;
    }
    case OrdinateProbe::InCell: {
      double sum = 0;
      for (int c = 0; c < probe.Count; ++c) sum = sum + probe.Weights[c] * surface.AtNodes[probe.Nodes[c]];
      return sum;
    }
    case OrdinateProbe::Off: break;
  }
  return 0;  // off the deck no force stands
}

}  // namespace

double OrdinateAt(const ModelStore& store, const InfluenceSurface& surface, const DeckPlace& place) {
  const InfluenceRequest& request = store.Extension.Influences[surface.Number];
  const OrdinateProbe probe = ProbeAt(store, place);
  BarVector a = {};
  if (probe.kind == OrdinateProbe::OnBar) {
    const BarVector* w = nullptr;
    const ResultTerms terms = TermsOf(store, request);
    for (const BarWeights& b : terms.Bars) {
      if (b.Bar == probe.Bar) w = &b.w;
    }
    BarMatrix T;
    BuildRotation(store, probe.Bar, T);
    BarFactors(store, probe.Bar, T, &surface.Adjoint[1] - 1, w, a);
  }
  return ProbeOrdinate(request, surface, probe, a);
}

SurfaceOrdinates::SurfaceOrdinates(const ModelStore& store, const InfluenceSurface& surface)
    : request_(&store.Extension.Influences[surface.Number]), surface_(&surface) {
  std::vector<BarMatrix> rotations(static_cast<std::size_t>(std::max(store.BarCount, 0)) + 1);
  for (int32_t b = 1; b <= store.BarCount; ++b) BuildRotation(store, b, rotations[static_cast<std::size_t>(b)]);
  const SurfaceOnBars s = Prepare(store, rotations, *request_, &surface.Adjoint[1] - 1);
  factors_.resize(7 * s.a.size());
  for (std::size_t b = 0; b < s.a.size(); ++b) {
    for (int m = 1; m <= 6; ++m) factors_[7 * b + static_cast<std::size_t>(m)] = s.a[b].f[m];
  }
}

double SurfaceOrdinates::At(const OrdinateProbe& probe) const {
  return ProbeOrdinate(*request_, *surface_, probe, &factors_[7 * static_cast<std::size_t>(probe.Bar)]);
}

}  // namespace lorvana
