// Mechanisms: a structure that some movement leaves without stiffness. They
// are found three ways. A node that its released bar ends leave free is
// named before the solution, from the releases alone. A pivot of zero stops
// the solvers where they meet it. And a pivot that keeps only a few digits
// of its diagonal entry, the rest lost to rounding, is a mechanism too when
// the results leave the nodes out of equilibrium: the solver has divided by
// rounding, and the displacements it gives are the movement the structure
// is free to make, scaled by the inverse of that rounding.
//
// A mechanism that releases cause is refused with the releases named: those
// whose bars the free movement would strain, had they not been released.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/BarLoads.h"
#include "analysis/BarMatrices.h"
#include "analysis/CaseResults.h"
#include "analysis/SolverFaults.h"
#include "model/Errors.h"
#include "model/FloatFaults.h"

namespace lorvana {

namespace {

// When a pivot is a mechanism. Finite-element programs take one that has
// lost more than eight of the sixteen digits of its diagonal entry as the
// sign of one; but a sound model loses as many where a bar is 10⁸ times
// stiffer than its neighbours, and the equilibrium of the nodes tells the
// two apart. A free degree of freedom left out of equilibrium by a share
// of the largest nodal action of its kind is far above rounding when it
// is more than `unbalanced`. The share that rounding leaves grows as the
// pivot shrinks, about 10⁻¹⁶ over the pivot's ratio: measured on sound
// models with stiffnesses up to 10¹² times apart at a node (ratios down to
// 10⁻¹²), it stays below 10⁻⁴, and below 10⁻³ up to 10¹³. Once the
// ratio falls below 10⁻¹⁴ no digit is left but rounding, and a smaller
// share confirms it: a mechanism that the loads barely reach.
struct MechanismRule {
  double pivot, unbalanced;
};
constexpr MechanismRule MechanismRules[] = {{1e-8, 1e-3}, {1e-14, 1e-6}};
// A released end that the free movement strains by more than this share of
// the largest action the movement puts on any bar is one that frees it.
constexpr double Strained = 1e-6;

// Two directions in the plane closer than this (the sine of the angle
// between them) are taken as one: bars entered with rounded coordinates
// along one line are still parallel.
constexpr double Parallel = 1e-9;

const char* const Remedy = "fix that movement in block 7, add a SPRING there, or keep the action at one of these bar "
                           "ends";

struct BarEnd {
  int32_t bar;
  int end;  // 0 at the start node, 1 at the end node
};

std::string EndName(int end) { return end == 0 ? "start" : "end"; }

// What a released end takes away: "the bending", "the torsion", or both.
std::string Actions(const BarRelease& r, int end) {
  const bool torsion = r.Released[3 * end + 1], bending = r.Released[3 * end + 2];
  return torsion && bending ? "the bending and the torsion" : torsion ? "the torsion" : "the bending";
}

// "bar 2 releases the bending at its end": what a released end takes away.
std::string Released(const BarRelease& r, const BarEnd& at) {
  return "bar " + std::to_string(at.bar) + " releases " + Actions(r, at.end) + " at its " + EndName(at.end);
}

// "bar 1 releases the bending at its start and at its end": a bar's
// released ends together.
std::string ReleasedEnds(const BarRelease& r, int32_t bar) {
  const bool start = r.Released[1] || r.Released[2], end = r.Released[4] || r.Released[5];
  if (!(start && end)) return Released(r, {bar, start ? 0 : 1});
  if (Actions(r, 0) == Actions(r, 1)) {
    return "bar " + std::to_string(bar) + " releases " + Actions(r, 0) + " at its start and at its end";
  }
  return Released(r, {bar, 0}) + " and " + Actions(r, 1) + " at its end";
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string list;
  for (std::size_t k = 0; k < items.size(); ++k) {
    list += (k == 0 ? "" : k + 1 == items.size() ? " and " : ", ") + items[k];
  }
  return list;
}

double BarGJ(const ModelStore& store, int32_t b) {
  const SectionRecord& p = store.SectionProperty[store.BarRecord[b].PropertyIndex];
  const double GJ = p.p3 * p.p4;
  return store.Extension.HasModifiers() ? GJ * store.Extension.Modifiers[b].GJ : GJ;
}

// The bars whose released ends a movement of the nodes strains: the
// actions it would put on them, had they no releases, are not nothing at a
// released end. `movement` is indexed by the file's equations, from 0.
std::vector<int32_t> BarsThatFree(const ModelStore& store, const double* movement) {
  std::vector<double> strain(static_cast<std::size_t>(store.BarCount) + 1);
  double largest = 0;
  FloatEnvironment environment;
  BarMatrix k, T;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const int64_t node[2] = {store.BarStartNode[b], store.BarEndNode[b]};
    BuildModifiedStiffness(store, b, k);
    BuildRotation(store, b, T);
    double d[7], u[7];
    for (int m = 1; m <= 6; ++m) d[m] = movement[3 * (node[(m - 1) / 3] - 1) + (m - 1) % 3];
    for (int r = 1; r <= 6; ++r) {
      u[r] = 0;
      for (int m = 1; m <= 6; ++m) u[r] = u[r] + T[r][m] * d[m];
    }
    const BarRelease* release = store.Extension.HasReleases() ? &store.Extension.Releases[b] : nullptr;
    for (int r = 1; r <= 6; ++r) {
      // The action and the size of its terms, which rounding leaves in the
      // action of a movement that does not strain the bar.
      double action = 0, terms = 0;
      for (int m = 1; m <= 6; ++m) {
        action = action + k[r][m] * u[m];
        terms = terms + std::fabs(k[r][m] * u[m]);
      }
      largest = std::max(largest, terms);
      if (release && release->Released[r]) strain[b] = std::max(strain[b], std::fabs(action));
    }
  }
  std::vector<int32_t> bars;
  // A movement beyond the range of doubles says nothing of its shape.
  if (FloatFaultRaised() || !(largest > 0) || !std::isfinite(largest)) return bars;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    if (strain[b] > Strained * largest) bars.push_back(b);
  }
  return bars;
}

}  // namespace

void CheckReleasedNodes(const ModelStore& store) {
  const ModelExtension& x = store.Extension;
  if (!x.HasReleases()) return;
  std::vector<std::vector<BarEnd>> ends(static_cast<std::size_t>(store.NodeCount) + 1);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    ends[static_cast<std::size_t>(store.BarStartNode[b])].push_back({b, 0});
    ends[static_cast<std::size_t>(store.BarEndNode[b])].push_back({b, 1});
  }
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    std::vector<BarEnd> released;
    for (const BarEnd& at : ends[static_cast<std::size_t>(n)]) {
      const BarRelease& r = x.Releases[at.bar];
      if (r.Released[3 * at.end + 1] || r.Released[3 * at.end + 2]) released.push_back(at);
    }
    if (released.empty()) continue;

    std::vector<std::array<double, 2>> held;
    auto fixedOrSprung = [&](int k) {
      return IsFixed(store.NodalRestraints(n, k)) || (x.HasSprings && x.Springs(n, k) > 0);
    };
    if (fixedOrSprung(1)) held.push_back({1, 0});
    if (fixedOrSprung(2)) held.push_back({0, 1});
    bool translationHeld = fixedOrSprung(3);
    std::vector<int32_t> pinned;
    for (const BarEnd& at : ends[static_cast<std::size_t>(n)]) {
      const BarRelease& r = x.Releases[at.bar];
      const double cs = store.BarRecord[at.bar].Cos, sn = store.BarRecord[at.bar].Sin;
      const bool stiffInBending = BarEI(store, at.bar) > 0;
      if (!r.Released[3 * at.end + 1] && BarGJ(store, at.bar) > 0) held.push_back({cs, sn});
      if (!r.Released[3 * at.end + 2] && stiffInBending) held.push_back({-sn, cs});
      // A bar with its bending released at both ends carries no shear from
      // the movement of its ends.
      if (stiffInBending && !(r.Released[2] && r.Released[5])) translationHeld = true;
      if (r.Released[2] && r.Released[5]) pinned.push_back(at.bar);
    }

    std::vector<std::string> names;
    for (const BarEnd& at : released) names.push_back(Released(x.Releases[at.bar], at));
    const std::string releases = Listed(names);
    bool rotationHeld = false;
    std::array<double, 2> along = {0, 0};
    for (const auto& d : held) {
      if (along[0] == 0 && along[1] == 0) {
        along = d;
      } else if (std::fabs(along[0] * d[1] - along[1] * d[0]) > Parallel) {
        rotationHeld = true;
      }
    }
    if (!rotationHeld) {
      std::string about = "about X and about Y";
      if (along[0] != 0 || along[1] != 0) {
        // Free about the direction across the one held.
        const double ax = -along[1], ay = along[0];
        char axis[80];
        std::snprintf(axis, sizeof axis, "about the axis (%.6g, %.6g)", ax, ay);
        about = std::fabs(ay) < Parallel ? "about X" : std::fabs(ax) < Parallel ? "about Y" : axis;
      }
      throw EModelError("Node " + std::to_string(n) + " is left free to rotate " + about + ", a mechanism: " +
                            releases,
                        Remedy);
    }
    if (!translationHeld && !pinned.empty()) {
      throw EModelError("Node " + std::to_string(n) + " is left free to move along Z, a mechanism: every bar that "
                            "meets there has its bending released at both ends (" + releases + ")",
                        Remedy);
    }
  }
}

void RaiseMechanism(const ModelStore& store, int64_t e, const double* movement, double dividend,
                    const std::string& label) {
  const std::string detail = label + NoStiffnessDetail(store, e);
  if (movement && store.Extension.HasReleases()) {
    const std::vector<int32_t> bars = BarsThatFree(store, movement);
    if (!bars.empty()) {
      std::vector<std::string> names;
      for (int32_t b : bars) names.push_back(ReleasedEnds(store.Extension.Releases[b], b));
      throw EModelError("The bar end releases leave a mechanism: " + Listed(names), detail + "\n" + Remedy);
    }
  }
  RaiseDivisionFault(dividend, detail);
}

void RefuseMechanismFrom(const ModelStore& store, const Table<double>& D, const Matrix& endForces,
                         const Matrix& nodalLoads, const std::string& label) {
  if (store.Pivot.Equation == 0 || !(store.Pivot.Ratio < MechanismRules[0].pivot)) return;
  FloatEnvironment environment;
  Matrix atNode, sizes;
  GatherEndForces(store, endForces, atNode, &sizes);
  // What the bars, the load and a spring do to each free degree of freedom
  // balances up to rounding: the load and the spring's −k·d are what the
  // node gives the bars. Moments and forces are measured apart.
  const bool springs = store.Extension.HasSprings;
  double largest[2] = {0, 0}, worst[2] = {0, 0};
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    for (int k = 1; k <= 3; ++k) {
      if (IsFixed(store.NodalRestraints(n, k))) continue;
      const double spring = springs ? store.Extension.Springs(n, k) * D[3 * (int64_t{n} - 1) + k] : 0.0;
      const double residual = std::fabs(atNode(n, k) - nodalLoads(n, k) + spring);
      const int kind = k == 3;
      largest[kind] = std::max(largest[kind], sizes(n, k) + std::fabs(nodalLoads(n, k)) + std::fabs(spring));
      worst[kind] = std::max(worst[kind], residual);
    }
  }
  for (const MechanismRule& rule : MechanismRules) {
    if (!(store.Pivot.Ratio < rule.pivot)) continue;
    if (worst[0] > rule.unbalanced * largest[0] || worst[1] > rule.unbalanced * largest[1]) {
      ClearFloatFaults();
      RaiseMechanism(store, store.Pivot.Equation, &D[1], 0.0, label);
    }
  }
}

void RefuseMechanism(const ModelStore& store) {
  RefuseMechanismFrom(store, store.Displacements, store.EndForces, store.AppliedLoads, "");
}

}  // namespace lorvana
