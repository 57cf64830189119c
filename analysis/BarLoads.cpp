#include "analysis/BarLoads.h"

#include <cmath>
#include <string>

#include "model/Errors.h"

namespace lorvana {

namespace {

// Three-point Gauss–Legendre quadrature on [x1, x2]: exact for polynomials
// up to degree 5, and every integrand below (a load linear in x times a
// cubic) has degree 4 at most.
struct GaussPoints {
  double x[3];
  double w[3];
};

GaussPoints Gauss(double x1, double x2) {
  const double mid = 0.5 * (x1 + x2), half = 0.5 * (x2 - x1), r = std::sqrt(0.6);
  return {{mid - half * r, mid, mid + half * r}, {half * (5.0 / 9.0), half * (8.0 / 9.0), half * (5.0 / 9.0)}};
}

// The load per length at x of a load that runs linearly from Value1 at
// From to Value2 at To.
double ValueAt(const BarLoad& load, double x) {
  return load.Value1 + (load.Value2 - load.Value1) * ((x - load.From) / (load.To - load.From));
}

bool IsDistributed(BarLoadKind kind) {
  return kind == BarLoadKind::Uniform || kind == BarLoadKind::Linear || kind == BarLoadKind::TorqueAlong;
}

}  // namespace

double BarEI(const ModelStore& store, int32_t b) {
  const SectionRecord& p = store.SectionProperty[store.BarRecord[b].PropertyIndex];
  const double EI = p.p1 * p.p2;
  return store.Extension.HasModifiers() ? EI * store.Extension.Modifiers[b].EI : EI;
}

void AddFixedEndForces(const BarLoad& load, double L, double EI, BarVector& f) {
  if (IsDistributed(load.Kind)) {
    if (!(load.To > load.From)) return;
    const GaussPoints g = Gauss(load.From, load.To);
    for (int p = 0; p < 3; ++p) {
      const double x = g.x[p], xi = x / L, v = g.w[p] * ValueAt(load, x);
      if (load.Kind == BarLoadKind::TorqueAlong) {
        // −∫t(1−ξ)dx at the start, −∫t·ξ dx at the end.
        f[1] = f[1] - v * (1 - xi);
        f[4] = f[4] - v * xi;
      } else {
        // The fixed-fixed bar's end reactions to q: the Hermite shape
        // functions of the end translations for the shears, and x(1−ξ)²,
        // −x²(L−x)/L² for the moments (θ = −dw/dx).
        f[2] = f[2] + v * x * (1 - xi) * (1 - xi);
        f[3] = f[3] - v * (1 - 3 * xi * xi + 2 * xi * xi * xi);
        f[5] = f[5] - v * x * x * (L - x) / (L * L);
        f[6] = f[6] - v * (3 * xi * xi - 2 * xi * xi * xi);
      }
    }
    return;
  }
  const double a = load.From, b = L - load.From, v = load.Value1;
  const double L2 = L * L, L3 = L2 * L;
  switch (load.Kind) {
    case BarLoadKind::Point:
      f[2] = f[2] + v * a * b * b / L2;
      f[3] = f[3] - v * b * b * (L + 2 * a) / L3;
      f[5] = f[5] - v * a * a * b / L2;
      f[6] = f[6] - v * a * a * (L + 2 * b) / L3;
      break;
    case BarLoadKind::Moment:
      f[2] = f[2] + v * b * (2 * a - b) / L2;
      f[3] = f[3] - 6 * v * a * b / L3;
      f[5] = f[5] + v * a * (2 * b - a) / L2;
      f[6] = f[6] + 6 * v * a * b / L3;
      break;
    case BarLoadKind::Torque:
      f[1] = f[1] - v * b / L;
      f[4] = f[4] - v * a / L;
      break;
    case BarLoadKind::Temperature: {
      // The free bar would curve by αΔT/h, sagging when the bottom is the
      // warmer face; held straight, it takes the hogging moment EI·αΔT/h
      // all along.
      const double m = EI * load.Alpha * load.Value1 / load.Depth;
      f[2] = f[2] - m;
      f[5] = f[5] + m;
      break;
    }
    default: break;
  }
}

void Condense(const BarRelease& release, BarMatrix& k, BarVector* f) {
  for (int r : {1, 2, 4, 5}) {
    if (!release.Released[r]) continue;
    const double pivot = k[r][r];
    if (pivot != 0) {
      for (int i = 1; i <= 6; ++i) {
        if (i == r || k[i][r] == 0) continue;
        for (int j = 1; j <= 6; ++j) {
          if (j != r) k[i][j] = k[i][j] - k[i][r] * k[r][j] / pivot;
        }
        if (f) (*f)[i] = (*f)[i] - k[i][r] * (*f)[r] / pivot;
      }
    }
    for (int m = 1; m <= 6; ++m) k[r][m] = k[m][r] = 0;
    if (f) (*f)[r] = 0;
  }
}

void BuildModifiedStiffness(const ModelStore& store, int32_t b, BarMatrix& k) {
  BuildLocalStiffness(store, b, k);
  if (!store.Extension.HasModifiers()) return;
  const BarModifier& m = store.Extension.Modifiers[b];
  // Torsion couples only rows and columns 1 and 4; bending and shear the rest.
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c) {
      const bool torsion = r == 1 || r == 4;
      k[r][c] = k[r][c] * (torsion ? m.GJ : m.EI);
    }
  }
}

void BuildBarStiffness(const ModelStore& store, int32_t b, BarMatrix& k) {
  BuildModifiedStiffness(store, b, k);
  if (!store.Extension.HasReleases()) return;
  const BarRelease& release = store.Extension.Releases[b];
  if (!release.Any()) return;
  if (release.Released[1] && release.Released[4]) {
    throw EModelError("Bar " + std::to_string(b) + " has its torsion released at both ends (MX at its start and at "
                      "its end): nothing keeps it from spinning about its own axis, a mechanism",
                      "release the torsion of bar " + std::to_string(b) + " at one end only");
  }
  Condense(release, k, nullptr);
}

void BuildFixedEndForces(const ModelStore& store, int32_t b, const std::vector<const BarLoad*>& loads, BarVector& f) {
  for (int m = 1; m <= 6; ++m) f[m] = 0;
  const double L = store.BarRecord[b].Length, EI = BarEI(store, b);
  for (const BarLoad* load : loads) AddFixedEndForces(*load, L, EI, f);
  if (!store.Extension.HasReleases() || !store.Extension.Releases[b].Any()) return;
  BarMatrix k;
  BuildModifiedStiffness(store, b, k);
  Condense(store.Extension.Releases[b], k, &f);
}

void AddLoadResultant(const ModelStore& store, const BarLoad& load, double (&sum)[4]) {
  const int32_t i = store.BarStartNode[load.Bar];
  const double xi = store.NodeX[i], yi = store.NodeY[i];
  const double cs = store.BarRecord[load.Bar].Cos, sn = store.BarRecord[load.Bar].Sin;
  // A force F along Z at the distance s along the bar stands at
  // (xi + cs·s, yi + sn·s): moments y·F about X and −x·F about Y. Local x
  // is (cs, sn) and local y is (−sn, cs) in the plane.
  double force = 0, firstMoment = 0, torque = 0, couple = 0;
  switch (load.Kind) {
    case BarLoadKind::Uniform:
    case BarLoadKind::Linear:
    case BarLoadKind::TorqueAlong: {
      if (!(load.To > load.From)) return;
      const GaussPoints g = Gauss(load.From, load.To);
      for (int p = 0; p < 3; ++p) {
        const double v = g.w[p] * ValueAt(load, g.x[p]);
        if (load.Kind == BarLoadKind::TorqueAlong) {
          torque = torque + v;
        } else {
          force = force + v;
          firstMoment = firstMoment + v * g.x[p];
        }
      }
      break;
    }
    case BarLoadKind::Point:
      force = load.Value1;
      firstMoment = load.Value1 * load.From;
      break;
    case BarLoadKind::Moment: couple = load.Value1; break;
    case BarLoadKind::Torque: torque = load.Value1; break;
    case BarLoadKind::Temperature: return;  // self-equilibrated
  }
  sum[1] = sum[1] + (yi * force + sn * firstMoment) + cs * torque - sn * couple;
  sum[2] = sum[2] - (xi * force + cs * firstMoment) + sn * torque + cs * couple;
  sum[3] = sum[3] + force;
}

}  // namespace lorvana
