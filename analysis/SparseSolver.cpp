// The sparse solver. The matrix is the one the profile solvers eliminate,
// filled by the same code (AddStiffnesses), its upper triangle alone. The
// supports are imposed symmetrically, as a Cholesky factorisation needs:
// where the exact solver clears the row of a fixed degree of freedom and
// lets the elimination carry its column's entries times the prescribed
// displacement into the other rows' loads, this solver does that carrying
// beforehand and clears the column too. The solution is the same up to
// rounding.
//
// CHOLMOD orders the equations by AMD, and by METIS when AMD's order fills
// the factor too much; its supernodal factorisation uses OpenBLAS on one
// thread (CholmodLibrary.h says why), and the load cases are solved in
// groups shared among the solver's threads, each calling OpenBLAS on its
// own. Its results are the same bits from one run to the next, whatever the
// thread count, on one machine; another processor's OpenBLAS kernels may
// round the last bits differently.
#include "analysis/SparseSolver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "analysis/CholmodLibrary.h"
#include "analysis/SolverFaults.h"
#include "analysis/SolverThreads.h"
#include "model/Errors.h"
#include "model/FloatFaults.h"

namespace lorvana {

static_assert(std::is_same_v<SuiteSparse_long, int64_t>, "CHOLMOD's long indices are the matrix's");

// Memory running out in CHOLMOD is memory running out in the run; any other
// failure of it is the program's.
static void CheckCholmod(const cholmod_common& common, const char* step) {
  if (common.status == CHOLMOD_OUT_OF_MEMORY) throw std::bad_alloc();
  if (common.status < CHOLMOD_OK) {
    throw std::runtime_error(std::string("the sparse solver's ") + step + " failed (CHOLMOD status " +
                             std::to_string(common.status) + ")");
  }
}

// One CHOLMOD workspace and the factor it made; both go back to CHOLMOD
// together.
struct SparseFactor {
  const CholmodCalls& cholmod = Cholmod();
  cholmod_common common;
  cholmod_factor* L = nullptr;

  SparseFactor() {
    cholmod.start(&common);
    common.print = 0;  // its faults become the run's, with the run's messages
    common.supernodal = CHOLMOD_SUPERNODAL;
    common.quick_return_if_not_posdef = 1;
  }
  ~SparseFactor() {
    if (L) cholmod.free_factor(&L, &common);
    cholmod.finish(&common);
  }
  SparseFactor(const SparseFactor&) = delete;
  SparseFactor& operator=(const SparseFactor&) = delete;

  void Check(const char* step) const { CheckCholmod(common, step); }
};

namespace {

// Whether each equation (from 0) is fixed.
std::vector<char> FixedEquations(const ModelStore& store, int64_t n) {
  std::vector<char> fixed(static_cast<std::size_t>(n));
  for (int64_t e = 0; e < n; ++e) fixed[e] = IsFixed(store.NodalRestraints[e + 1]);
  return fixed;
}

// Carries each case's prescribed displacements d into the loads of the free
// degrees of freedom, q_i − K_ij·d_j, in increasing column, then clears the
// rows and columns of the fixed ones and puts 1 on their diagonals.
void ImposeSupports(SparseMatrix& S, const std::vector<char>& fixed, Matrix& loads) {
  const int64_t n = S.order;
  std::vector<int64_t> settled;  // the cases that prescribe a displacement other than 0
  for (int64_t c = 1; c <= loads.Rows(); ++c) {
    const double* q = loads.Row(c) + 1;
    for (int64_t e = 0; e < n; ++e) {
      if (fixed[e] && q[e] != 0) {
        settled.push_back(c);
        break;
      }
    }
  }
  for (int64_t j = 0; j < n; ++j) {
    for (int64_t p = S.start[j]; p < S.start[j + 1]; ++p) {
      const int64_t i = S.row[p];
      if (fixed[i] == fixed[j]) continue;
      const int64_t from = fixed[j] ? j : i, to = fixed[j] ? i : j;
      for (int64_t c : settled) {
        double* q = loads.Row(c) + 1;
        q[to] = q[to] - S.value[p] * q[from];
      }
    }
  }
  for (int64_t j = 0; j < n; ++j) {
    for (int64_t p = S.start[j]; p < S.start[j + 1]; ++p) {
      const int64_t i = S.row[p];
      if (fixed[i] || fixed[j]) S.value[p] = i == j ? 1.0 : 0.0;
    }
  }
}

// Equation e (from 0) has no stiffness. Named as the exact solver names it,
// with the fault of its division: the plain elimination divides first the
// entry below the pivot, 0 in a column that nothing stiffens, and at the
// last equation the load. `movement`, when given, is what the structure is
// free to do there, for the releases that let it to be named.
[[noreturn]] void RaiseNoStiffness(const ModelStore& store, const Matrix& loads, int64_t e,
                                   const std::vector<double>& movement, const std::string& label) {
  const int64_t n = EquationCount(store);
  ClearFloatFaults();
  RaiseMechanism(store, e + 1, movement.empty() ? nullptr : movement.data(), e + 1 == n ? loads(1, n) : 0.0, label);
}

// The weakest pivot of the factor L·Lᵀ, whose pivots are the squares of
// L's diagonal, each against the diagonal entry of the matrix it started
// from.
WeakestPivot WeakestOf(const SparseMatrix& S, const cholmod_factor& L) {
  if (!L.is_super) throw std::logic_error("the sparse solver's factor is not supernodal");
  const auto* super = static_cast<const int64_t*>(L.super);
  const auto* pi = static_cast<const int64_t*>(L.pi);
  const auto* px = static_cast<const int64_t*>(L.px);
  const auto* perm = static_cast<const int64_t*>(L.Perm);
  const auto* x = static_cast<const double*>(L.x);
  WeakestPivot weakest;
  for (std::size_t k = 0; k < L.nsuper; ++k) {
    // Each supernode's columns, its rows down the column one after another.
    const int64_t rows = pi[k + 1] - pi[k];
    for (int64_t j = super[k]; j < super[k + 1]; ++j) {
      const double l = x[px[k] + (j - super[k]) * rows + (j - super[k])];
      const int64_t e = perm[j];
      NotePivot(weakest, e + 1, l * l, S.value[S.start[e + 1] - 1]);
    }
  }
  return weakest;
}

// Frees the factor however the solution ends: it is the largest thing a run
// holds, and it serves one solution only.
struct GiveUpFactor {
  SparseMatrix& S;
  ~GiveUpFactor() { S.factor.reset(); }
};

// The cases are solved in groups of this many, each group by one call of
// CHOLMOD on whichever thread takes it. The size is fixed, not drawn from the
// thread count: the triangular solves of a block of right-hand sides round
// as its width has them, so a case's bits depend on its group alone.
constexpr int64_t CaseGroup = 16;

// One thread's CHOLMOD workspace, with the displacements of its last group
// and the solve's working blocks, kept from one group to the next.
struct GroupSolver {
  const CholmodCalls& cholmod = Cholmod();
  cholmod_common common;
  cholmod_dense *X = nullptr, *Y = nullptr, *E = nullptr;

  GroupSolver() {
    cholmod.start(&common);
    common.print = 0;
  }
  ~GroupSolver() {
    for (cholmod_dense** block : {&X, &Y, &E}) {
      if (*block) cholmod.free_dense(block, &common);
    }
    cholmod.finish(&common);
  }
  GroupSolver(const GroupSolver&) = delete;
  GroupSolver& operator=(const GroupSolver&) = delete;

  // Cases first … first + count − 1 (from 1) of n equations. The loads are
  // read where they are, a column of CHOLMOD's block for each case's row; the
  // solve only reads the factor, so the threads share it. The displacements
  // go to the cases' rows of `result`, which may be `loads`.
  void Solve(cholmod_factor& L, int64_t n, Matrix& loads, int64_t first, int64_t count, Matrix& result) {
    cholmod_dense B{};
    B.nrow = static_cast<std::size_t>(n);
    B.ncol = static_cast<std::size_t>(count);
    B.d = static_cast<std::size_t>(loads.Cols());
    B.nzmax = B.d * B.ncol;
    B.x = loads.Row(first) + 1;
    B.xtype = CHOLMOD_REAL;
    B.dtype = CHOLMOD_DOUBLE;
    cholmod.solve2(CHOLMOD_A, &L, &B, nullptr, &X, nullptr, &Y, &E, &common);
    CheckCholmod(common, "solution");
    if (!X) throw std::runtime_error("the sparse solver's solution gave no displacements");
    const auto* x = static_cast<const double*>(X->x);
    const auto stride = static_cast<int64_t>(X->d);
    for (int64_t k = 0; k < count; ++k) std::copy_n(x + k * stride, n, result.Row(first + k) + 1);
  }
};

// Each free diagonal entry is made larger by this share of itself to find
// the movement of a mechanism: enough to outweigh rounding, little enough
// that the movement takes over the displacements.
constexpr double Shift = 1e-9;

// What the structure is free to do where the factorisation met a pivot of
// zero or below at equation e (from 0): the matrix, its free diagonal
// entries made larger by Shift, factorised again and solved for a unit load
// at e, whose displacements the free movement takes over, scaled by the
// inverse of Shift. Only the releases need it, to be named; nothing when
// the model has none, or when the second factorisation fails too, or its
// memory is not there.
std::vector<double> FreeMovement(const ModelStore& store, SparseMatrix& S, SparseFactor& factor,
                                 const std::vector<char>& fixed, int64_t e) {
  if (!store.Extension.HasReleases()) return {};
  const int64_t n = S.order;
  FloatEnvironment environment;
  try {
    for (int64_t j = 0; j < n; ++j) {
      double& d = S.value[S.start[j + 1] - 1];
      if (!fixed[j]) d = d + Shift * std::fabs(d);
    }
    cholmod_sparse A = CholmodView(S);
    factor.cholmod.factorize(&A, factor.L, &factor.common);
    if (factor.common.status != CHOLMOD_OK) return {};
    Matrix unit, x;
    unit.Resize(1, n);
    x.Resize(1, n);
    unit(1, e + 1) = 1;
    GroupSolver solver;
    solver.Solve(*factor.L, n, unit, 1, 1, x);
    return std::vector<double>(x.Row(1) + 1, x.Row(1) + 1 + n);
  } catch (const std::exception&) {
    // The mechanism is still named, without its releases.
    return {};
  }
}

// Solves every case, the groups shared among the solver's threads. Only this
// thread asks whether the run is cancelled, between groups. Under a limit on
// the address space it works alone: OpenBLAS maps a buffer for each thread
// that calls it at once, and waits for ever for one that does not fit.
void SolveInGroups(const ModelStore& store, cholmod_factor& L, int64_t n, Matrix& loads, Matrix& result) {
  // The threads share the factor: the solve of a numeric supernodal one only
  // reads it.
  if (!L.is_super || L.xtype == CHOLMOD_PATTERN) throw std::logic_error("the sparse solver's factor is not supernodal");
  const int64_t cases = result.Rows();
  const int64_t groups = (cases + CaseGroup - 1) / CaseGroup;
  // Each thread holds a group's loads and displacements in CHOLMOD's layout:
  // a thread for each full group keeps them within the room asked for the
  // cases, three times their displacements.
  const int64_t threads =
      AddressSpaceLimited() ? 1 : std::max<int64_t>(1, std::min<int64_t>(SolverThreads(), cases / CaseGroup));
  std::atomic<int64_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex faultLock;
  std::exception_ptr fault;
  auto solveGroup = [&](GroupSolver& solver, int64_t g) {
    const int64_t first = 1 + g * CaseGroup;
    solver.Solve(L, n, loads, first, std::min(CaseGroup, cases - first + 1), result);
  };
  auto helper = [&] {
    try {
      FloatEnvironment environment;  // round to nearest, as on this thread
      GroupSolver solver;
      for (int64_t g = next++; g < groups && !stop; g = next++) solveGroup(solver, g);
    } catch (...) {
      const std::lock_guard<std::mutex> lock(faultLock);
      if (!fault) fault = std::current_exception();
      stop = true;
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<std::size_t>(threads - 1));
  struct JoinHelpers {
    std::vector<std::thread>& helpers;
    std::atomic<bool>& stop;
    ~JoinHelpers() {
      stop = true;
      for (std::thread& t : helpers) t.join();
    }
  } join{helpers, stop};
  {
    GroupSolver solver;
    StartHelpers(helpers, static_cast<unsigned>(threads - 1), helper);
    // One group runs to its end; more are cancelled after each group this
    // thread solves, and once all are taken, whichever thread took them.
    for (int64_t g = next++; g < groups && !stop; g = next++) {
      solveGroup(solver, g);
      if (groups > 1) StopIfCancelled(store);
    }
  }
  if (groups > 1) StopIfCancelled(store);
  for (std::thread& t : helpers) t.join();
  helpers.clear();
  if (fault) std::rethrow_exception(fault);
}

}  // namespace

void ShapeSparseStiffness(ModelStore& store) {
  const int64_t nodes = std::max(store.NodeCount, 0), n = 3 * nodes;
  SparseMatrix& S = store.SparseStiffness;
  S = SparseMatrix();
  // Each node's neighbours of lower number, node m's at
  // lower[first[m] … first[m + 1] − 1], sorted, each once.
  std::vector<int64_t> first(static_cast<std::size_t>(nodes) + 2, 0);
  auto valid = [&](int64_t i, int64_t j) { return i != j && i >= 1 && j >= 1 && i <= nodes && j <= nodes; };
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const int64_t i = store.BarStartNode[b], j = store.BarEndNode[b];
    if (valid(i, j)) ++first[std::max(i, j) + 1];
  }
  for (int64_t m = 1; m <= nodes; ++m) first[m + 1] += first[m];
  std::vector<int32_t> lower(static_cast<std::size_t>(first[nodes + 1]));
  std::vector<int64_t> next(first.begin(), first.end() - 1);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const int64_t i = store.BarStartNode[b], j = store.BarEndNode[b];
    if (valid(i, j)) lower[next[std::max(i, j)]++] = static_cast<int32_t>(std::min(i, j));
  }
  std::vector<int64_t> count(static_cast<std::size_t>(nodes) + 1, 0);
  for (int64_t m = 1; m <= nodes; ++m) {
    const auto from = lower.begin() + first[m], to = lower.begin() + first[m + 1];
    std::sort(from, to);
    count[m] = std::unique(from, to) - from;
  }

  // Column 3(m − 1) + k holds the three equations of each lower neighbour,
  // then those of node m up to itself.
  S.order = n;
  S.start.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int64_t m = 1; m <= nodes; ++m) {
    for (int64_t k = 0; k < 3; ++k) {
      const int64_t c = 3 * (m - 1) + k;
      S.start[c + 1] = S.start[c] + 3 * count[m] + k + 1;
    }
  }
  S.row.resize(static_cast<std::size_t>(S.start[n]));
  S.value.assign(static_cast<std::size_t>(S.start[n]), 0.0);
  for (int64_t m = 1; m <= nodes; ++m) {
    for (int64_t k = 0; k < 3; ++k) {
      const int64_t c = 3 * (m - 1) + k;
      int64_t p = S.start[c];
      for (int64_t a = first[m]; a < first[m] + count[m]; ++a) {
        for (int64_t d = 0; d < 3; ++d) S.row[p++] = 3 * (int64_t{lower[a]} - 1) + d;
      }
      for (int64_t d = 0; d <= k; ++d) S.row[p++] = 3 * (m - 1) + d;
    }
  }
}

void AnalyseSparseStiffness(ModelStore& store) {
  EnterPhase(store, RunPhase::Ordering);
  SparseMatrix& S = store.SparseStiffness;
  auto factor = std::make_shared<SparseFactor>();
  cholmod_sparse A = CholmodView(S);
  factor->L = factor->cholmod.analyze(&A, &factor->common);
  factor->Check("ordering");
  if (!factor->L) throw std::runtime_error("the sparse solver's ordering made no factor");
  const cholmod_factor& L = *factor->L;
  // The factor's numbers and its row indices; the factorisation works on a
  // copy of the matrix in the factor's order and on its transpose; the
  // solution reads the loads and writes the displacements in its order.
  S.factorBytes = (static_cast<double>(L.xsize) + static_cast<double>(L.ssize)) * sizeof(double) +
                  2 * SparseMatrix::BytesFor(S.order, S.Entries()) + 4.0 * static_cast<double>(S.order) * sizeof(double);
  S.factorOperations = factor->common.fl;
  S.factor = std::move(factor);
  StopIfCancelled(store);
}

void SolveSparse(ModelStore& store, Matrix& loads, Matrix& displacements) {
  const int64_t n = EquationCount(store);
  const int64_t cases = loads.Rows();
  if (n <= 0 || cases <= 0) {
    displacements.Resize(cases, 0);
    return;
  }
  SparseMatrix& S = store.SparseStiffness;
  const Matrix& code = store.NodalRestraints;
  if (S.order != n || !S.factor || loads.Cols() < n || code.Rows() * code.Cols() < n) {
    throw std::logic_error("the sparse solver: the stiffness matrix, loads or restraints do not fit the node count");
  }
  GiveUpFactor giveUp{S};
  // CHOLMOD's loads and displacements in its order, and the displacements of
  // a lone case; those of several take the memory of their loads.
  const double tables = cases == 1 ? 3.0 : 2.0;
  RequireMemoryForLoadCases(n, cases, tables * static_cast<double>(n) * static_cast<double>(cases) * sizeof(double));
  FloatEnvironment environment;
  const std::vector<char> fixed = FixedEquations(store, n);
  ImposeSupports(S, fixed, loads);
  // A fault of the matrix ends every case: the first is the one to report.
  const std::string label = CaseLabel(1, cases);
  // A degree of freedom that nothing stiffens is named, as the profile
  // solvers name it, by the lowest such equation; the factorisation would
  // meet it in its own order.
  for (int64_t e = 0; e < n; ++e) {
    if (fixed[e] || S.value[S.start[e + 1] - 1] != 0) continue;
    std::vector<double> movement;
    if (store.Extension.HasReleases()) {
      movement.assign(static_cast<std::size_t>(n), 0.0);
      movement[e] = 1;
    }
    RaiseNoStiffness(store, loads, e, movement, label);
  }

  EnterPhase(store, RunPhase::Factorising);
  StopIfCancelled(store);
  SparseFactor& factor = *S.factor;
  const CholmodCalls& cholmod = factor.cholmod;
  cholmod_sparse A = CholmodView(S);
  cholmod.factorize(&A, factor.L, &factor.common);
  if (factor.common.status == CHOLMOD_NOT_POSDEF) {
    // A pivot of zero, or below: the equation is free to move, alone or
    // with others, the mechanism reached at that step of the factor's order.
    const int64_t e = static_cast<const int64_t*>(factor.L->Perm)[factor.L->minor];
    RaiseNoStiffness(store, loads, e, FreeMovement(store, S, factor, fixed, e), label);
  }
  factor.Check("factorisation");
  store.Pivot = WeakestOf(S, *factor.L);

  StopIfCancelled(store);
  EnterPhase(store, RunPhase::Solving);
  Matrix lone;
  if (cases == 1) lone.Resize(1, n);
  Matrix& result = cases == 1 ? lone : loads;
  SolveInGroups(store, *factor.L, n, loads, result);
  // A pivot so small that a displacement overflows: the structure is
  // nearly a mechanism.
  for (int64_t c = 1; c <= cases; ++c) {
    const double* displacement = result.Row(c);
    for (int64_t e = 1; e <= n; ++e) {
      if (!std::isfinite(displacement[e])) throw EOverflow(CaseLabel(c, cases) + DisplacementDetail(e));
    }
  }
  displacements = std::move(result);
  if (cases > 1) loads = Matrix();
}

}  // namespace lorvana
