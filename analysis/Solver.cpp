// Supports and the solution of G·x = q by Gaussian elimination in natural
// order without pivoting, on the matrix kept by profile: the entry points,
// and the run that puts the pieces together.
//
// The plain elimination takes, for k = 1 … n−1 and every row i > k, the
// multiplier f = G[i][k] / G[k][k] and then G[i][j] = G[i][j] − f·G[k][j] and
// q[i] = q[i] − f·q[k]. Every entry thus sees its own sequence of products
// subtracted, in increasing k, each from row k as row k stands once it has
// been the pivot row. This solver performs, for every entry, that same
// sequence of double operations, and no other; it only does them in another
// order across entries (block by block, on every core) and leaves out the
// steps that provably change no bit. So the displacements have the bits the
// plain elimination gives them. Each piece makes its part of the argument:
// - Factorisation.cpp: the matrix's steps by blocks, and the products with
//   a zero factor that they leave out;
// - CaseGroups.cpp: each load vector's steps with the factor's multipliers,
//   a lone one riding along with the matrix's tasks, many in groups after
//   them, and the one rule for a load of −0;
// - BackSubstitution.cpp: the back substitution, by division or by the
//   pivot's reciprocal;
// - TaskSchedule.cpp: which thread takes which task, and when, which changes
//   no entry's order;
// - FaultReplay.cpp: the plain order itself, which decides the fault a
//   faulty model reports.
//
// The matrix may hold the nodes in an order of its own, chosen at assembly
// (SolverNodes). The loads and the restraint codes are put into that order
// on the way in, the displacements back into the file's on the way out, and
// every fault names the file's equation and node. The bits are then those of
// the plain elimination in the matrix's order.
#include <algorithm>
#include <cfenv>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/BlockedSystem.h"
#include "analysis/CaseGroups.h"
#include "analysis/Factorisation.h"
#include "analysis/FaultReplay.h"
#include "analysis/SolverFaults.h"
#include "analysis/SolverThreads.h"
#include "analysis/SparseSolver.h"
#include "analysis/TaskSchedule.h"
#include "model/Errors.h"
#include "model/FloatFaults.h"

namespace lorvana {

namespace {

constexpr int64_t B = ProfileMatrix::Block;

void ImposeSupports(BlockedSystem& s, const Matrix& code) {
  for (int64_t r = 0; r < s.n; ++r) {
    if (code[r + 1] != 0.0) continue;
    const int64_t R = r / B;
    for (int64_t J = s.G.FirstBlock(R); J <= R; ++J) std::fill_n(s.Row(R, J, r % B), B, 0.0);
    for (int64_t J : s.below[R]) std::fill_n(s.Row(R, J, r % B), B, 0.0);
    s.Row(R, R, r % B)[r % B] = 1.0;
  }
}

// Equation r's diagonal entry: its stiffness before the elimination, its
// pivot after it.
double Pivot(const BlockedSystem& s, int64_t r) { return s.Row(r / B, r / B, r % B)[r % B]; }

void TakeDiagonal(const BlockedSystem& s, std::vector<double>& d) {
  for (int64_t r = 0; r < s.n; ++r) d[r] = Pivot(s, r);
}

// The matrix's steps with the loads' riding along: a block of multipliers,
// as soon as it is final, takes the loads through its steps while it is
// still in the cache. A fault of the matrix stops the loads (the
// run then ends with a fault of the first case); a fault of the loads shows
// in their values, not in the flags the matrix's steps are judged by.
class MatrixAndLoadSteps final : public BlockSteps {
 public:
  MatrixAndLoadSteps(MatrixSteps& matrix, LoadSteps& loads) : matrix_(matrix), loads_(loads) {}
  bool Pivot(int64_t K) override { return matrix_.Pivot(K) && loads_.Pivot(K); }
  bool Below(int64_t K, int64_t I) override { return matrix_.Below(K, I) && loads_.Below(K, I); }

 private:
  MatrixSteps& matrix_;
  LoadSteps& loads_;
};

// Checks that the store and the loads fit together.
void CheckShapes(const ModelStore& store, int64_t loadLength) {
  const int64_t n = EquationCount(store);
  const Matrix& code = store.NodalRestraints;
  const int64_t order = store.SparseStiffness.order > 0 ? store.SparseStiffness.order : store.GlobalStiffness.Order();
  if (order != n || loadLength < n || code.Rows() * code.Cols() < n) {
    throw std::logic_error("the solver: the stiffness matrix, loads or restraints do not fit the node count");
  }
}

// SolveLoadCases with the restraint codes in the matrix's order of the
// equations. The loads and the displacements stay in the file's: they are
// put into the matrix's order as they are taken in, and back on the way out.
void SolveCases(ModelStore& store, const Matrix& code, Matrix& loads, Matrix& displacements) {
  const int64_t n = EquationCount(store);
  const int64_t cases = loads.Rows();
  if (n <= 0 || cases <= 0) {
    displacements.Resize(cases, 0);
    return;
  }
  CheckShapes(store, loads.Cols());

  // Everything a run needs, the replay of a fault included, is asked for
  // here, before the first step.
  const int64_t rows = store.GlobalStiffness.Blocks() * B;
  const int64_t threads = cases > 1 ? SolverThreads() : 1;
  // A group of fewer than a vector's cases would read the whole matrix in
  // its back substitution for too little work.
  const int64_t vectors = (cases + CaseGroup::Columns - 1) / CaseGroup::Columns;
  const int64_t groupCount = std::max(std::min(threads, vectors), (cases + CaseGroup::MaxCases - 1) / CaseGroup::MaxCases);
  // The groups share the vectors of cases out evenly, every vector full but
  // the last: no group's lanes are padding but the last group's.
  auto firstCase = [&](int64_t g) { return std::min(cases, g * vectors / groupCount * CaseGroup::Columns); };
  double bytes = (cases == 1 ? static_cast<double>(n) : 0.0) * sizeof(double) + 3.0 * rows * sizeof(double);
  for (int64_t g = 0; g < groupCount; ++g) bytes += CaseGroup::BytesFor(firstCase(g + 1) - firstCase(g), cases, rows);
  RequireMemoryForLoadCases(n, cases, bytes);
  FloatEnvironment environment;
  BlockedSystem s(store);
  TaskSchedule schedule(s);
  std::vector<CaseGroup> groups(static_cast<std::size_t>(groupCount));
  for (int64_t g = 0; g < groupCount; ++g) groups[g].Shape(firstCase(g), firstCase(g + 1) - firstCase(g), cases, rows);
  Matrix result;
  if (cases == 1) result.Resize(1, n);
  SharedWork sharedGroups(groups.size(),
                          [&s, &loads, &groups](std::size_t g) { SubstituteGroupInPlace(s, groups[g], loads); });
  std::vector<double> q(static_cast<std::size_t>(rows)), x(static_cast<std::size_t>(rows));
  std::vector<double> diagonal(static_cast<std::size_t>(rows));
  // Case c's row of `loads` into q in the matrix's order, or back.
  auto gather = [&](int64_t c) {
    std::fill(q.begin(), q.end(), 0.0);
    for (int64_t e = 0; e < n; ++e) q[e] = loads(c, FileEquation(store, e + 1));
  };
  auto scatter = [&](int64_t c) {
    for (int64_t e = 0; e < n; ++e) loads(c, FileEquation(store, e + 1)) = q[e];
  };
  auto replay = [&](int64_t c, const MatrixFault& fault) {
    gather(c);
    SolveCaseInOrder(s, store, q.data(), x.data(), fault, CaseLabel(c, cases));
  };

  ImposeSupports(s, code);
  TakeDiagonal(s, diagonal);
  MatrixFault fault;
  MatrixSteps matrixSteps(s);
  EnterPhase(store, RunPhase::Factorising);
  FactorisationProgress progress(store, s);
  // A lone case's loads ride along with the matrix's steps, where each
  // block of multipliers is still in the cache. Many cases take theirs after
  // the factorisation, each group on its own thread with its back
  // substitution (SubstituteGroupInPlace): riding along, their block rows
  // of loads, as wide as the matrix's blocks, would leave the cache between
  // one block of multipliers and the next, and lengthen every task of the
  // factorisation.
  LoadSteps loadSteps(s, loads, groups[0]);
  MatrixAndLoadSteps loneCaseSteps(matrixSteps, loadSteps);
  BlockSteps& steps = cases == 1 ? static_cast<BlockSteps&>(loneCaseSteps) : matrixSteps;
  const int64_t faulty = schedule.Run(steps, 0, s.Blocks(), store.Progress ? &progress : nullptr);
  // The helpers may have finished the last tasks.
  AdvancePhase(store, 1.0);
  if (faulty >= 0) {
    // The same steps again up to the faulty block, then in the plain order,
    // with the flags of the first attempt cleared; in the memory already
    // held, so that the fault, not a want of memory, ends the run.
    std::feclearexcept(FE_ALL_EXCEPT);
    RefillStiffness(store);
    ImposeSupports(s, code);
    schedule.Run(matrixSteps, 0, faulty);
    fault = EliminateInOrder(s, faulty);
  }
  // A fault of the matrix, or a last pivot of zero, ends every case that
  // meets no fault of its own before: the first case is the one to report.
  if (fault.Found() || s.G(n, n) == 0) replay(1, fault);
  for (int64_t e = 0; e < n; ++e) NotePivot(store.Pivot, FileEquation(store, e + 1), Pivot(s, e), diagonal[e]);

  EnterPhase(store, RunPhase::Solving);
  StopIfCancelled(store);
  if (cases == 1) {
    SubstituteLoneCase(s, groups[0], loads, result);
    // A fault in the steps of the loads left them as they were, to be taken
    // again from the start; else they are reduced already and only the back
    // substitution faults. Loads that were not finite to begin with may
    // meet no fault.
    if (!groups[0].finiteLoads[0]) {
      replay(1, fault);
      scatter(1);
    } else if (!groups[0].finiteDisplacements[0]) {
      gather(1);
      std::feclearexcept(FE_ALL_EXCEPT);
      SubstituteCaseInOrder(s, store, q.data(), x.data(), "");
    }
    displacements = std::move(result);
    return;
  }
  sharedGroups.Run();
  // Some case met a fault: the first, in the order of the cases, that meets
  // one in the plain order is the one to report, taken again from its loads.
  // Loads that were not finite to begin with may meet no fault: the case's
  // displacements are then those of its group.
  for (CaseGroup& g : groups) {
    for (int64_t c = 0; c < g.count; ++c) {
      if (g.finiteDisplacements[c]) continue;
      replay(g.first + c + 1, fault);
      CopyCase(s, g, c, loads);
    }
  }
  displacements = std::move(loads);
  loads = Matrix();
}

}  // namespace

void SolveLoadCases(ModelStore& store, Matrix& loads, Matrix& displacements) {
  const int64_t n = EquationCount(store);
  store.Pivot = {};
  if (store.SparseStiffness.order > 0) {
    SolveSparse(store, loads, displacements);
    return;
  }
  if (store.SolverNodes.Size() == 0 || n <= 0 || loads.Rows() <= 0) {
    SolveCases(store, store.NodalRestraints, loads, displacements);
    return;
  }
  CheckShapes(store, loads.Cols());
  Matrix code;
  code.Resize(1, n);
  for (int64_t e = 1; e <= n; ++e) code[SolverEquation(store, e)] = store.NodalRestraints[e];
  SolveCases(store, code, loads, displacements);
}

void SolveDisplacements(ModelStore& store) {
  const int64_t n = EquationCount(store);
  if (n <= 0) return;
  CheckShapes(store, store.NodalLoads.Rows() * store.NodalLoads.Cols());
  Matrix loads, displacements;
  loads.Resize(1, n);
  for (int64_t e = 1; e <= n; ++e) loads[e] = IsFixed(store.NodalRestraints[e]) ? 0.0 : store.NodalLoads[e];
  SolveLoadCases(store, loads, displacements);
  store.Displacements.Resize(n);
  for (int64_t e = 1; e <= n; ++e) {
    store.NodalLoads[e] = loads[e];
    store.Displacements[e] = displacements[e];
  }
}

void SolveDisplacementsInOrder(ModelStore& store) {
  const int64_t n = EquationCount(store);
  if (n <= 0) return;
  if (store.SparseStiffness.order > 0) throw std::logic_error("the plain order needs the profile matrix");
  CheckShapes(store, store.NodalLoads.Rows() * store.NodalLoads.Cols());
  FloatEnvironment environment;
  BlockedSystem s(store);
  std::vector<double> q(static_cast<std::size_t>(s.Blocks() * B)), x(q.size());
  Matrix code;
  code.Resize(1, n);
  for (int64_t e = 1; e <= n; ++e) {
    const int64_t d = SolverEquation(store, e);
    code[d] = store.NodalRestraints[e];
    q[d - 1] = IsFixed(store.NodalRestraints[e]) ? 0.0 : store.NodalLoads[e];
  }
  ImposeSupports(s, code);
  const MatrixFault fault = EliminateInOrder(s, 0);
  SolveCaseInOrder(s, store, q.data(), x.data(), fault, "");
  store.Displacements.Resize(n);
  for (int64_t e = 1; e <= n; ++e) {
    const int64_t d = SolverEquation(store, e);
    store.NodalLoads[e] = q[d - 1];
    store.Displacements[e] = x[d - 1];
  }
}

}  // namespace lorvana
