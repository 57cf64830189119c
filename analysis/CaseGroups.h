// The load cases of a run in groups: their loads taken in, their forward
// steps through the factor's multipliers, their back substitution, and
// their displacements given back in the file's order.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/BlockUpdate.h"
#include "analysis/BlockedSystem.h"
#include "analysis/TaskSchedule.h"
#include "model/ModelStore.h"

namespace lorvana {

// The cases in groups, each substituted back by one thread: a group's
// loads are rows, one per equation with one column per case, as wide as the
// group rounded up to the kernels' columns; each row's displacements take
// the place of its reduced loads.
struct CaseGroup {
  int64_t first = 0, count = 0, width = 0;  // cases first … first + count − 1, from 0
  // The loads as they are reduced, then the displacements, a row per
  // equation; and those of a lone case, one after another. Matrix takes its
  // memory from the system already zero, without writing to it.
  Matrix y, q1, x1;
  std::vector<unsigned char> turns;  // per case: whether a −0 load turns +0 on entering an envelope
  // With several cases: `turns` as it stood before the steps of each block,
  // a row of `width` per block.
  std::vector<unsigned char> turnsBefore;
  // Per case: whether its reduced loads, and then its displacements, came
  // out finite. A fault leaves an infinity or a NaN in the value of its row,
  // and in every row the fault reaches; a reduced load not finite leaves its
  // row's displacement not finite too.
  std::vector<unsigned char> finiteLoads, finiteDisplacements;
  double* Y() { return &y[1]; }
  const double* Y() const { return y.Row(1) + 1; }

  static constexpr int64_t Columns = 8;
  // The most cases in a group: their sums stay in vector registers through
  // each row of the back substitution.
  static constexpr int64_t MaxCases = 32;
  // A group of `count` cases of a run of `cases`.
  static double BytesFor(int64_t count, int64_t cases, int64_t rows);
  // Cases firstCase … firstCase + cases − 1 of a run of `runCases`, in a
  // system of `rows` rows (whole blocks).
  void Shape(int64_t firstCase, int64_t cases, int64_t runCases, int64_t rows);
};

// A lone case's forward steps, riding along with the matrix's steps as
// tasks of the same schedule: each block of multipliers takes the loads
// through its steps as soon as it is final. A fault of the loads shows in
// their values, not in the task's answer.
class LoadSteps final : public BlockSteps {
 public:
  LoadSteps(const BlockedSystem& s, const Matrix& loads, CaseGroup& group);
  bool Pivot(int64_t K) override;
  bool Below(int64_t K, int64_t I) override;

 private:
  const BlockedSystem& s_;
  const Matrix& loads_;
  CaseGroup& g_;
  SubtractLoadsProduct subtract_;
};

// The back substitution of a lone case's reduced loads, after they are
// written over `loads`, and its displacements into `displacements`. Loads
// whose reduction met a fault stay as they were, for the replay to start
// from.
void SubstituteLoneCase(const BlockedSystem& s, CaseGroup& g, Matrix& loads, Matrix& displacements);

// A group of several cases once the matrix is factorised: its forward
// steps, then its back substitution, each case's displacements in place of
// its loads in `loads`, as a solver of many right-hand sides leaves them: no
// second table of cases × equations is asked of the system. A case whose
// displacements came out not finite (its reduced loads too, if they did)
// keeps its loads, for its replay to start from.
void SubstituteGroupInPlace(const BlockedSystem& s, CaseGroup& g, Matrix& loads);

// Case c of the group from its rows into its row of `to`, in the file's
// order.
void CopyCase(const BlockedSystem& s, const CaseGroup& g, int64_t c, Matrix& to);

}  // namespace lorvana
