#include "analysis/BarMatrices.h"

#include <cstdio>
#include <string>

#include "model/FloatFaults.h"

namespace lorvana {

namespace {

std::string StiffnessFaultDetail(const ModelStore& store, int32_t b) {
  const BarData& bar = store.BarRecord[b];
  char length[32];
  std::snprintf(length, sizeof length, "%.6g", bar.Length);
  return "bar " + std::to_string(b) + " (property " + std::to_string(bar.PropertyIndex) + ", length " + length +
         "): its stiffness terms GJ/L, EI/L, EI/L² and EI/L³ are beyond the range of doubles";
}

// A divisor of a stiffness term is zero only when the length's square or
// cube has rounded to zero; that stops the run at the division, as the
// floating-point unit would.
double Quotient(double dividend, double divisor, const ModelStore& store, int32_t b) {
  if (divisor == 0) RaiseDivisionFault(dividend, StiffnessFaultDetail(store, b));
  return dividend / divisor;
}

}  // namespace

void BuildLocalStiffness(const ModelStore& store, int32_t b, BarMatrix& k) {
  FloatEnvironment environment;
  const BarData& bar = store.BarRecord[b];
  const SectionRecord& p = store.SectionProperty[bar.PropertyIndex];
  const double L = bar.Length;

  // Each term is rounded once: products from left to right, the quotient
  // last, so 4·p1·p2 is (4·p1)·p2 and L·L·L is (L·L)·L.
  const double t1 = Quotient(p.p3 * p.p4, L, store, b);
  const double t2 = Quotient((4 * p.p1) * p.p2, L, store, b);
  const double t3 = Quotient((6 * p.p1) * p.p2, L * L, store, b);
  const double t4 = Quotient((2 * p.p1) * p.p2, L, store, b);
  const double t5 = Quotient((12 * p.p1) * p.p2, (L * L) * L, store, b);
  if (FloatFaultRaised()) RaiseFloatFault(StiffnessFaultDetail(store, b));

  // The upper triangle, mirrored below. A positive rotation about local y
  // turns the far end of the bar toward −z: the start node's rotation about
  // y couples to its own translation with −6EI/L² and to the end node's
  // with +6EI/L².
  const double upper[7][7] = {
      {},
      {0, t1, 0, 0, -t1, 0, 0},
      {0, 0, t2, -t3, 0, t4, t3},
      {0, 0, 0, t5, 0, -t3, -t5},
      {0, 0, 0, 0, t1, 0, 0},
      {0, 0, 0, 0, 0, t2, t3},
      {0, 0, 0, 0, 0, 0, t5},
  };
  for (int r = 1; r <= 6; ++r) {
    for (int c = r; c <= 6; ++c) {
      k[r][c] = upper[r][c];
      k[c][r] = upper[r][c];
    }
  }
}

void BuildRotation(const ModelStore& store, int32_t b, BarMatrix& T) {
  const double cs = store.BarRecord[b].Cos;
  const double sn = store.BarRecord[b].Sin;
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c) T[r][c] = 0;
  }
  // Local rotation about x = cs·(about X) + sn·(about Y), local rotation
  // about y = −sn·(about X) + cs·(about Y); translations along Z are the
  // same in both sets of axes. The end node takes the same block.
  T[1][1] = cs;
  T[1][2] = sn;
  T[2][1] = -sn;
  T[2][2] = cs;
  T[3][3] = 1;
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 3; ++c) T[r + 3][c + 3] = T[r][c];
  }
}

}  // namespace lorvana
