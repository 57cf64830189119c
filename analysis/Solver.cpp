// Supports and the solution of G·x = q by Gaussian elimination in natural
// order without pivoting, on the matrix kept by profile.
//
// The plain elimination takes, for k = 1 … n−1 and every row i > k, the
// multiplier f = G[i][k] / G[k][k] and then G[i][j] = G[i][j] − f·G[k][j] and
// q[i] = q[i] − f·q[k]. Every entry thus sees its own sequence of products
// subtracted, in increasing k, each from row k as row k stands once it has
// been the pivot row. This solver performs, for every entry, that same
// sequence of double operations, and no other; it only does them in another
// order across entries (block by block, on every core) and leaves out the
// steps that provably change no bit:
// - products with a zero factor (a zero outside the envelope or past the
//   columns a row reaches, or a multiplier that is 0): the matrix never
//   holds −0 (it starts at +0, supports write +0 and 1, and x − y is −0 only
//   when x is −0 already) nor an infinity (an overflow stops the run), so
//   g − f·0 and g − 0·u are g, whatever the sign of the zero product;
// - the load steps of a row outside its envelope, where f = 0/pivot. There
//   q − (±0)·q[k] is q, except that a load of −0 turns into +0 at the first
//   step whose product is −0, that is where the signs of the pivot and of
//   q[k] differ; that one change is made when the row's envelope begins.
// So the displacements have the bits the plain elimination gives them.
//
// The steps on the matrix do not depend on the loads, so the matrix is
// eliminated once, keeping its multipliers, and each load vector takes its
// own steps q[i] = q[i] − f·q[k] with those multipliers, in increasing k,
// and its back substitution: the same operations as in the plain
// elimination of that vector alone. A lone vector takes its steps in the
// matrix's tasks, each block of multipliers as soon as it is final. Many go
// through together, as the columns of blocks, in groups, one to a thread,
// once the matrix is factorised: each group takes its steps block row after
// block row, and then its back substitution; each keeps its own −0 rule.
// Their back
// substitution takes each term's quotient by the pivot's reciprocal and
// two multiply-adds, which gives the division's bits (ReciprocalQuotient.h),
// wherever the numbers lie in the range where that holds.
//
// The plain order also decides which fault a faulty model reports. The
// blocked elimination only notices that a block of steps met one (a zero
// pivot or a raised flag); the matrix is then filled again, in the memory it
// has, and eliminated in the plain order from the start of that block on,
// which finds its first fault. A load vector's own fault (an overflow) leaves
// an infinity or a NaN in its reduced loads, or else in its displacements;
// that vector is then taken again through the plain order, alone, from its
// loads or from its reduced loads, which finds its first fault. A fault of the
// matrix ends every vector that has not met one of its own before it, so the
// first vector is then the one to report.
//
// The matrix may hold the nodes in an order of its own, chosen at assembly
// (SolverNodes). The loads and the restraint codes are put into that order
// on the way in, the displacements back into the file's on the way out, and
// every fault names the file's equation and node. The bits are then those of
// the plain elimination in the matrix's order.
#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/BlockUpdate.h"
#include "analysis/ReciprocalQuotient.h"
#include "analysis/SolverFaults.h"
#include "analysis/SolverThreads.h"
#include "analysis/SparseSolver.h"
#include "model/Errors.h"
#include "model/FloatFaults.h"

namespace lorvana {

namespace {

constexpr int64_t B = ProfileMatrix::Block;
// The fewest blocks below a diagonal block at which the cores share the work.
constexpr std::size_t SharedWidth = 4;
// Steps taken together inside a block: a multiple of the kernel tiles' sides.
constexpr int64_t Panel = 16;

// "node 4, translation along Z": the degree of freedom of equation e.
std::string DegreeOfFreedom(int64_t e) {
  static const char* const names[3] = {"translation along Z", "rotation about X", "rotation about Y"};
  return "node " + std::to_string((e + 2) / 3) + ", " + names[e % 3];
}

// The system in blocks. Rows, columns and equations are counted from 0.
struct System {
  ProfileMatrix& G;
  int64_t n;
  // below[K]: the blocks I > K whose envelope reaches back to block K, in
  // increasing order. They are the block rows with a block (I, K) and, the
  // pattern being symmetric, the block columns with a block (K, I).
  std::vector<std::vector<int64_t>> below;
  // The file's equation of each of the matrix's, from 0, when the matrix
  // has an order of its own; else empty.
  std::vector<int64_t> fileEquation;

  explicit System(ModelStore& store)
      : G(store.GlobalStiffness), n(EquationCount(store)), below(static_cast<std::size_t>(G.Blocks())) {
    for (int64_t I = 0; I < G.Blocks(); ++I) {
      for (int64_t K = G.FirstBlock(I); K < I; ++K) below[K].push_back(I);
    }
    if (store.SolverNodes.Size() > 0) {
      fileEquation.resize(static_cast<std::size_t>(n));
      for (int64_t e = 0; e < n; ++e) fileEquation[e] = FileEquation(store, e + 1) - 1;
    }
  }
  const int64_t* FileOrder() const { return fileEquation.empty() ? nullptr : fileEquation.data(); }
  int64_t Blocks() const { return G.Blocks(); }
  // Rows of block I that are equations, and steps k of block K that are
  // elimination steps (the last equation is never a pivot row).
  int64_t Rows(int64_t I) const { return std::min(B, n - I * B); }
  int64_t Steps(int64_t K) const { return std::max<int64_t>(0, std::min(B, n - 1 - K * B)); }
  // Row r of block (I, J), r counted within the block.
  double* Row(int64_t I, int64_t J, int64_t r) { return G.BlockAt(I, J) + r * B; }
  const double* Row(int64_t I, int64_t J, int64_t r) const { return G.BlockAt(I, J) + r * B; }
  // The columns of block J that row `row` can reach: past the last column
  // whose envelope begins at or above the row, the row holds only zeros.
  int64_t ColumnsReached(int64_t J, int64_t row) const {
    int64_t to = B;
    while (to > 0 && G.FirstColumn(J * B + to - 1) > row) --to;
    return to;
  }
};

void ImposeSupports(System& s, const Matrix& code) {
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
double Pivot(const System& s, int64_t r) { return s.Row(r / B, r / B, r % B)[r % B]; }

void TakeDiagonal(const System& s, std::vector<double>& d) {
  for (int64_t r = 0; r < s.n; ++r) d[r] = Pivot(s, r);
}

// ---------------------------------------------------- blocked elimination

// Within a block the steps go Panel at a time: the panel's own columns (or
// rows) first, one step after another, then all its steps at once on the
// rest of the block through the kernel. Each entry still sees its products
// in increasing k, each pivot row final before it is used.
//
// Zeros, exactly as the plain elimination leaves them: a zero entry has
// the multiplier 0 / pivot, the zero with the pivot's sign, which the loads
// still need; a zero multiplier, or a zero of row k past the columns it
// reaches, makes a zero product, and g − (±0) is g.

// The kernel's steps k0 … kEnd − 1 on the rows from rowsFrom and the columns
// from columnsFrom of C; rowFirst and columnFirst give where the envelopes
// of A's rows and U's columns begin, counted from the block's first step.
// The panel's edges fall on the edges of the kernel's tiles.
void SubtractPanel(SubtractBlockProduct subtract, double* C, const double* A, const double* U, int64_t k0,
                   int64_t kEnd, int64_t rowsFrom, const int64_t* rowFirst, int64_t columnsFrom,
                   const int64_t* columnFirst) {
  int64_t rows[B], columns[B];
  for (int64_t r = 0; r < B; ++r) {
    rows[r] = r < rowsFrom ? B : std::max(k0, rowFirst[r]);
    columns[r] = r < columnsFrom ? B : std::max(k0, columnFirst[r]);
  }
  subtract(C, A, U, kEnd, rows, columns);
}

// Where the envelope of each row of block I (or column of block column I)
// begins, counted from the first step of block K.
void EnvelopeStarts(const System& s, int64_t I, int64_t K, int64_t* first) {
  for (int64_t r = 0; r < B; ++r) first[r] = s.G.FirstColumn(I * B + r) - K * B;
}

// Step k on rows from … to − 1 of block X, in the columns up to `columns`:
// each row's multiplier x[k] / pivot, kept in x[k], then x[j] − f·d[j] with
// d the pivot row. Inlined into each vectorised version of its callers.
inline __attribute__((always_inline)) void TakeStep(const double* D, double* X, int64_t k, int64_t from, int64_t to,
                                                    int64_t columns) {
  const double pivot = D[k * B + k];
  const double* dk = D + k * B;
  for (int64_t i = from; i < to; ++i) {
    double* xi = X + i * B;
    if (xi[k] == 0) {
      xi[k] = std::copysign(0.0, pivot);
      continue;
    }
    const double f = xi[k] / pivot;
    xi[k] = f;
    for (int64_t j = k + 1; j < columns; ++j) xi[j] = xi[j] - f * dk[j];
  }
}

// The steps k0 … kEnd − 1 on the panel's own rows of block X (the pivot
// rows, in block column J), from column `from` on: row after row, each
// taking the products of the rows above it in the panel, already final,
// with the multipliers of the diagonal block D.
inline __attribute__((always_inline)) void TakePanelRows(const System& s, const double* D, double* X, int64_t K,
                                                         int64_t J, int64_t k0, int64_t kEnd, int64_t from) {
  int64_t reached[Panel];
  for (int64_t k = k0; k < kEnd; ++k) reached[k - k0] = s.ColumnsReached(J, K * B + k);
  for (int64_t i = k0 + 1; i < std::min(k0 + Panel, s.Rows(K)); ++i) {
    for (int64_t k = k0; k < std::min(i, kEnd); ++k) {
      const double f = D[i * B + k];
      if (f == 0) continue;
      for (int64_t j = from; j < reached[k - k0]; ++j) X[i * B + j] = X[i * B + j] - f * X[k * B + j];
    }
  }
}

// The steps of block K within the diagonal block. False at a zero pivot.
LORVANA_VECTOR_CLONES bool EliminateDiagonal(System& s, int64_t K, SubtractBlockProduct subtract) {
  double* D = s.G.BlockAt(K, K);
  int64_t first[B];
  EnvelopeStarts(s, K, K, first);
  for (int64_t k0 = 0; k0 < s.Steps(K); k0 += Panel) {
    const int64_t kEnd = std::min(k0 + Panel, s.Steps(K));
    // The panel's columns, in every row below the pivot.
    for (int64_t k = k0; k < kEnd; ++k) {
      if (D[k * B + k] == 0) return false;
      TakeStep(D, D, k, k + 1, s.Rows(K), std::min(k0 + Panel, s.ColumnsReached(K, K * B + k)));
    }
    // The panel's rows, right of the panel.
    TakePanelRows(s, D, D, K, K, k0, kEnd, k0 + Panel);
    SubtractPanel(subtract, D, D, D, k0, kEnd, k0 + Panel, first, k0 + Panel, first);
  }
  return true;
}

// The steps of block K on the block (K, J) right of the diagonal block.
LORVANA_VECTOR_CLONES void EliminateRight(System& s, int64_t K, int64_t J, SubtractBlockProduct subtract) {
  const double* D = s.G.BlockAt(K, K);
  double* U = s.G.BlockAt(K, J);
  int64_t rowFirst[B], columnFirst[B];
  EnvelopeStarts(s, K, K, rowFirst);
  EnvelopeStarts(s, J, K, columnFirst);
  for (int64_t k0 = 0; k0 < s.Steps(K); k0 += Panel) {
    const int64_t kEnd = std::min(k0 + Panel, s.Steps(K));
    TakePanelRows(s, D, U, K, J, k0, kEnd, 0);
    SubtractPanel(subtract, U, D, U, k0, kEnd, k0 + Panel, rowFirst, 0, columnFirst);
  }
}

// The steps of block K on the block (I, K) below the diagonal block: the
// multipliers of its rows. Step after step, so that the divisions of the
// rows overlap.
LORVANA_VECTOR_CLONES void EliminateBelow(System& s, int64_t K, int64_t I, SubtractBlockProduct subtract) {
  const double* D = s.G.BlockAt(K, K);
  double* L = s.G.BlockAt(I, K);
  int64_t rowFirst[B], columnFirst[B];
  EnvelopeStarts(s, I, K, rowFirst);
  EnvelopeStarts(s, K, K, columnFirst);
  for (int64_t k0 = 0; k0 < s.Steps(K); k0 += Panel) {
    const int64_t kEnd = std::min(k0 + Panel, s.Steps(K));
    for (int64_t k = k0; k < kEnd; ++k) {
      TakeStep(D, L, k, 0, s.Rows(I), std::min(k0 + Panel, s.ColumnsReached(K, K * B + k)));
    }
    SubtractPanel(subtract, L, L, D, k0, kEnd, 0, rowFirst, k0 + Panel, columnFirst);
  }
}

// Each thread of the elimination does its arithmetic in the default
// floating-point environment, whatever it held before.
class ThreadEnvironment {
 public:
  ThreadEnvironment() {
    std::fegetenv(&saved_);
    std::fesetenv(FE_DFL_ENV);
  }
  ~ThreadEnvironment() { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

// The own work of pivot block K: the diagonal block and the blocks right of
// it. False at a zero pivot.
bool EliminatePivotRow(System& s, int64_t K, SubtractBlockProduct subtract) {
  if (!EliminateDiagonal(s, K, subtract)) return false;
  for (int64_t J : s.below[K]) EliminateRight(s, K, J, subtract);
  return true;
}

// The steps of block K on block row I below it: the multipliers in block
// (I, K), then each block (I, J) right of it.
// Row r of (I, J) takes the products from step rowFirst[r] on, column c from
// columnFirst[c] on: the first columns of their envelopes.
void EliminateRowBelow(System& s, int64_t K, int64_t I, SubtractBlockProduct subtract) {
  EliminateBelow(s, K, I, subtract);
  int64_t rowFirst[B], columnFirst[B];
  EnvelopeStarts(s, I, K, rowFirst);
  for (int64_t J : s.below[K]) {
    EnvelopeStarts(s, J, K, columnFirst);
    subtract(s.G.BlockAt(I, J), s.G.BlockAt(I, K), s.G.BlockAt(K, J), s.Steps(K), rowFirst, columnFirst);
  }
}

// The work of the block steps: on the matrix, or on the loads of the cases.
class BlockSteps {
 public:
  // The own work of pivot block K. False at a fault.
  virtual bool Pivot(int64_t K) = 0;
  // The steps of block K on block row I below it. False at a fault.
  virtual bool Below(int64_t K, int64_t I) = 0;

 protected:
  ~BlockSteps() = default;
};

class MatrixSteps final : public BlockSteps {
 public:
  explicit MatrixSteps(System& s) : s_(s), subtract_(ChosenBlockProductKernel().run) {}
  bool Pivot(int64_t K) override {
    ClearFloatFaults();
    return EliminatePivotRow(s_, K, subtract_) && !FloatFaultRaised();
  }
  bool Below(int64_t K, int64_t I) override {
    ClearFloatFaults();
    EliminateRowBelow(s_, K, I, subtract_);
    return !FloatFaultRaised();
  }

 private:
  System& s_;
  SubtractBlockProduct subtract_;
};

// What the factorisation has done, told to the run's listener. The work of
// pivot block K is its pivot row and one task for each block row below it,
// each some 1 + below[K] block products: the share done is counted in those,
// which follows the floating-point operations without counting them. Only
// the thread that runs the analysis tells the listener, and only between
// tasks, where stopping leaves no thread behind.
class FactorisationProgress {
 public:
  FactorisationProgress(const ModelStore& store, const System& s) : store_(store) {
    for (int64_t K = 0; K < s.Blocks(); ++K) total_ += static_cast<double>(Weight(s, K)) * Weight(s, K);
  }
  static int64_t Weight(const System& s, int64_t K) { return 1 + static_cast<int64_t>(s.below[K].size()); }
  // `done` in block products. True once the user has asked the run to stop.
  bool Tell(int64_t done) {
    AdvancePhase(store_, total_ > 0 ? std::min(1.0, static_cast<double>(done) / total_) : 1.0);
    return store_.Progress->CancelAsked();
  }

 private:
  const ModelStore& store_;
  double total_ = 0;
};

// Takes the steps with blocks from, …, to − 1 as pivot blocks, one after
// the other. Gives the first in which a step met a fault, or −1.
int64_t StepBlocksInTurn(const System& s, BlockSteps& steps, int64_t from, int64_t to,
                         FactorisationProgress* progress) {
  int64_t done = 0;
  for (int64_t K = from; K < to; ++K) {
    if (!steps.Pivot(K)) return K;
    bool fault = false;
    for (int64_t I : s.below[K]) fault = !steps.Below(K, I) || fault;
    if (fault) return K;
    done += FactorisationProgress::Weight(s, K) * FactorisationProgress::Weight(s, K);
    if (progress && progress->Tell(done)) throw ECancelled();
  }
  return -1;
}

// The same on every core. The work of pivot block K is the pivot row, then
// one task per block row below it; a task is handed out as soon as what it
// needs is done: the pivot row K, and the earlier steps of its own block
// row. The pivot rows go one after another, each as soon as its row has all
// its steps. Every entry
// still sees its products in increasing k, from one thread at a time. A
// thread with nothing to do sleeps rather than spins, and no thread waits
// for all the others, so a core that the system lends to another program
// for a while holds up only the task it was running.
class SharedElimination {
 public:
  // Asks here for all the memory its runs need: a run that replays a fault
  // must not fail for want of memory.
  explicit SharedElimination(System& s) : s_(s), stepsDone_(static_cast<std::size_t>(s.Blocks())) {
    std::size_t tasks = 0;
    for (int64_t K = 0; K < s.Blocks(); ++K) tasks += 1 + s.below[K].size();
    ready_.resize(tasks + 1);
    std::size_t widest = 0;
    for (int64_t K = 0; K < s.Blocks(); ++K) widest = std::max(widest, s.below[K].size());
    if (widest < SharedWidth) return;
    try {
      threads_.reserve(SolverThreads() - 1);
    } catch (const std::bad_alloc&) {
      // No room to keep track of helpers: this thread works alone.
    }
  }

  // Takes the steps with blocks from, …, to − 1 as pivot blocks. The first
  // faulty block, or −1. With `progress`, this thread tells it between its
  // tasks; once the user asks to stop, no task starts, the helpers end and
  // the run ends with ECancelled.
  int64_t Run(BlockSteps& steps, int64_t from, int64_t to, FactorisationProgress* progress) {
    steps_ = &steps;
    progress_ = progress;
    from_ = from;
    to_ = to;
    for (int64_t I = 0; I < s_.Blocks(); ++I) stepsDone_[I] = std::max<int64_t>(0, from - s_.G.FirstBlock(I));
    pivotsDone_ = from;
    tasks_ = finished_ = 0;
    weightDone_ = 0;
    faulty_ = -1;
    stopped_ = false;
    for (int64_t K = from; K < to; ++K) tasks_ += 1 + static_cast<int64_t>(s_.below[K].size());
    if (tasks_ == 0) return -1;
    Hand({from_, -1}, true);
    StartHelpers(threads_, static_cast<unsigned>(threads_.capacity()), [this] { Work(false); });
    Work(true);
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    if (stopped_) throw ECancelled();
    return faulty_;
  }

 private:
  struct Task {
    int64_t K, I;  // I = −1: the pivot row K
  };

  void Work(bool coordinating) {
    ThreadEnvironment environment;
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return readyCount_ > 0 || finished_ == tasks_ || stopped_; });
      if (readyCount_ == 0 || stopped_) break;
      const Task task = ready_[readyFirst_];
      readyFirst_ = (readyFirst_ + 1) % ready_.size();
      --readyCount_;
      const bool needed = faulty_ < 0 || task.K <= faulty_;
      lock.unlock();
      bool fault = false;
      if (needed) fault = task.I < 0 ? !steps_->Pivot(task.K) : !steps_->Below(task.K, task.I);
      lock.lock();
      if (fault && (faulty_ < 0 || task.K < faulty_)) faulty_ = task.K;
      Done(task);
      if (coordinating && progress_) {
        const int64_t done = weightDone_;
        lock.unlock();
        const bool stop = progress_->Tell(done);
        lock.lock();
        stopped_ = stopped_ || stop;
      }
    }
    wake_.notify_all();
  }

  // With the lock held: what the task finished makes ready. The pivot row
  // next and the first row below it lie on the path every later step waits
  // for, so they go to the front.
  void Done(const Task& task) {
    ++finished_;
    const int64_t K = task.K;
    weightDone_ += FactorisationProgress::Weight(s_, K);
    if (task.I < 0) {
      pivotsDone_ = K + 1;
      for (int64_t I : s_.below[K]) {
        if (Reached(I, K)) Hand({K, I}, I == K + 1);
      }
    } else {
      const int64_t I = task.I;
      ++stepsDone_[I];
      if (Reached(I, I)) {
        if (I < to_ && pivotsDone_ == I) Hand({I, -1}, true);
      } else if (K + 1 < pivotsDone_) {
        Hand({K + 1, I}, I == K + 2);
      }
    }
    // The pivot row waits also for the pivot row before it.
    if (task.I < 0 && K + 1 < to_ && Reached(K + 1, K + 1)) Hand({K + 1, -1}, true);
  }

  // Whether block row I has had every step before block K.
  bool Reached(int64_t I, int64_t K) const { return s_.G.FirstBlock(I) + stepsDone_[I] == K; }

  // The ready tasks are a ring in ready_, never fuller than the tasks of a
  // run.
  void Hand(const Task& task, bool urgent) {
    if (urgent) {
      readyFirst_ = (readyFirst_ + ready_.size() - 1) % ready_.size();
      ready_[readyFirst_] = task;
    } else {
      ready_[(readyFirst_ + readyCount_) % ready_.size()] = task;
    }
    ++readyCount_;
    wake_.notify_one();
  }

  System& s_;
  BlockSteps* steps_ = nullptr;
  int64_t from_ = 0, to_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Task> ready_;
  std::size_t readyFirst_ = 0, readyCount_ = 0;
  std::vector<std::thread> threads_;
  std::vector<int64_t> stepsDone_;  // per block row: steps done since its first block
  int64_t pivotsDone_ = 0;          // pivot rows done, counted from block 0
  int64_t tasks_ = 0, finished_ = 0;
  int64_t faulty_ = -1;
  FactorisationProgress* progress_ = nullptr;
  int64_t weightDone_ = 0;  // block products of the finished tasks
  bool stopped_ = false;    // the user asked to stop: no task starts
};

// Takes the steps with blocks from, …, to − 1 as pivot blocks; gives the
// first of them in which a step met a fault, or −1 when none did. A narrow
// envelope leaves each block too little work to share: the cores would
// spend more time handing work over than doing it.
int64_t StepBlocks(const System& s, SharedElimination& shared, BlockSteps& steps, int64_t from, int64_t to,
                   FactorisationProgress* progress = nullptr) {
  std::size_t widest = 0;
  for (int64_t K = from; K < to; ++K) widest = std::max(widest, s.below[K].size());
  if (widest < SharedWidth) return StepBlocksInTurn(s, steps, from, to, progress);
  return shared.Run(steps, from, to, progress);
}

// ------------------------------------------------------ the plain order

// The first fault of the matrix's own steps: a zero pivot at step k (i = k),
// or the flags that the step k on row i raised.
struct MatrixFault {
  int64_t k = -1, i = -1;
  double dividend = 0;  // at a zero pivot: the entry below it, which the plain elimination divides first
  std::fexcept_t flags{};
  bool Found() const { return k >= 0; }
  bool At(int64_t step, int64_t row) const { return k == step && i == row; }
};

// Eliminates the matrix in the plain order, one step after another and one
// row after another, from the first step of block `from` on, up to its first
// fault.
MatrixFault EliminateInOrder(System& s, int64_t from) {
  for (int64_t K = from; K < s.Blocks(); ++K) {
    const std::vector<int64_t>& below = s.below[K];
    double* D = s.G.BlockAt(K, K);
    for (int64_t k = 0; k < s.Steps(K); ++k) {
      const int64_t pivotRow = K * B + k;
      const double pivot = D[k * B + k];
      if (pivot == 0) {
        MatrixFault fault;
        fault.k = fault.i = pivotRow;
        fault.dividend = s.G(pivotRow + 2, pivotRow + 1);
        return fault;
      }
      // Row i of block I: its entries in block column K, then in the blocks
      // right of K. True when the step raised a flag.
      auto eliminate = [&](int64_t I, int64_t i) {
        double* li = s.Row(I, K, i);
        const double f = li[k] / pivot;
        li[k] = f;
        for (int64_t j = k + 1; j < B; ++j) li[j] = li[j] - f * D[k * B + j];
        for (int64_t J : below) {
          double* gi = s.Row(I, J, i);
          const double* gk = s.Row(K, J, k);
          for (int64_t j = 0; j < B; ++j) gi[j] = gi[j] - f * gk[j];
        }
        return FloatFaultRaised();
      };
      MatrixFault fault;
      for (int64_t i = k + 1; i < s.Rows(K) && !fault.Found(); ++i) {
        if (eliminate(K, i)) fault.k = pivotRow, fault.i = K * B + i;
      }
      for (std::size_t b = 0; b < below.size() && !fault.Found(); ++b) {
        for (int64_t i = 0; i < s.Rows(below[b]) && !fault.Found(); ++i) {
          if (eliminate(below[b], i)) fault.k = pivotRow, fault.i = below[b] * B + i;
        }
      }
      if (fault.Found()) {
        std::fegetexceptflag(&fault.flags, FE_ALL_EXCEPT);
        return fault;
      }
    }
  }
  return {};
}

// ---------------------------------------------------- back substitution

// Each term is divided by the pivot on its own before it is added: that
// order defines the displacements to the last bit, so it stays, though one
// division after the sum would be cheaper. The terms of a block are worked
// out together, and summed in order. Gives the first row whose
// displacement met a fault, or −1; the caller raises it, since an
// exception must not leave a function built in several versions. Rows
// after `last` keep the x they have.
LORVANA_VECTOR_CLONES int64_t SubstituteBack(const System& s, const double* q, double* x, int64_t last) {
  double terms[B];
  for (int64_t r = last; r >= 0; --r) {
    const int64_t R = r / B, i = r % B;
    const double* gr = s.Row(R, R, i);
    const double pivot = gr[i];
    double sum = 0;
    auto add = [&](const double* g, const double* xs, int64_t from, int64_t to) {
      for (int64_t j = from; j < to; ++j) terms[j] = (g[j] * xs[j]) / pivot;
      for (int64_t j = from; j < to; ++j) sum = sum + terms[j];
    };
    add(gr, x + R * B, i + 1, s.Rows(R));
    // Past the columns the row reaches each term is (0·x) / pivot, a zero,
    // and adding a zero leaves the sum as it is (the sum is never −0).
    for (int64_t J : s.below[R]) add(s.Row(R, J, i), x + J * B, 0, std::min(s.Rows(J), s.ColumnsReached(J, r)));
    x[r] = q[r] / pivot - sum;
    if (FloatFaultRaised()) return r;
  }
  return -1;
}

// ------------------------------------------------- one case in plain order

// A pivot of zero at step k, the rows above it final. The structure is
// free to move as x says with x_k = 1, the equations after k at rest and
// those before it as their rows ask (U·x = 0 over rows 0 … k): the
// releases that let it, when the model has any, are named from that. q and
// x, as long as the matrix's rows, are taken for the movement.
[[noreturn]] void RaiseZeroPivot(const System& s, const ModelStore& store, int64_t k, double dividend, double* q,
                                 double* x, const std::string& label) {
  const int64_t rows = s.Blocks() * B;
  double* movement = nullptr;
  if (store.Extension.HasReleases()) {
    FloatEnvironment environment;
    std::fill_n(q, rows, 0.0);
    std::fill_n(x, rows, 0.0);
    x[k] = 1;
    SubstituteBack(s, q, x, k - 1);
    for (int64_t e = 0; e < s.n; ++e) q[FileEquation(store, e + 1) - 1] = x[e];
    movement = q;
  }
  RaiseMechanism(store, FileEquation(store, k + 1), movement, dividend, label);
}

[[noreturn]] void RaiseMatrixFault(const System& s, const ModelStore& store, const MatrixFault& fault, double* q,
                                   double* x, const std::string& label) {
  if (fault.i == fault.k) {
    std::feclearexcept(FE_ALL_EXCEPT);
    RaiseZeroPivot(s, store, fault.k, fault.dividend, q, x, label);
  }
  std::fesetexceptflag(&fault.flags, FE_ALL_EXCEPT);
  RaiseFloatFault(label + EliminationDetail(FileEquation(store, fault.k + 1), FileEquation(store, fault.i + 1)));
}

// The back substitution of one reduced load vector q into x, which raises
// the first fault it meets as the plain elimination would.
void SubstituteCaseInOrder(const System& s, const ModelStore& store, const double* q, double* x,
                           const std::string& label) {
  const int64_t faulty = SubstituteBack(s, q, x, s.n - 1);
  if (faulty >= 0) RaiseFloatFault(label + DisplacementDetail(FileEquation(store, faulty + 1)));
}

// One load vector q through the factorised matrix in the plain order: its
// steps one after another, each row's load after the row's own step, up to
// the matrix's fault if it has one, and then the back substitution into x.
// Raises the first fault it meets, as the plain elimination of this vector
// would; q and x have room for every block.
void SolveCaseInOrder(const System& s, const ModelStore& store, double* q, double* x, const MatrixFault& fault,
                      const std::string& label) {
  std::feclearexcept(FE_ALL_EXCEPT);
  bool turns = false;
  // A −0 load of a row whose envelope begins at block K: what the
  // zero-multiplier steps before block K made of it.
  auto enterEnvelope = [&](int64_t I) {
    for (int64_t r = I * B; r < I * B + s.Rows(I) && turns; ++r) {
      if (q[r] == 0) q[r] = 0.0;
    }
  };
  for (int64_t K = 0; K < s.Blocks(); ++K) {
    if (s.G.FirstBlock(K) == K) enterEnvelope(K);
    for (int64_t I : s.below[K]) {
      if (s.G.FirstBlock(I) == K) enterEnvelope(I);
    }
    const double* D = s.G.BlockAt(K, K);
    for (int64_t k = 0; k < s.Steps(K); ++k) {
      const int64_t pivotRow = K * B + k;
      if (fault.At(pivotRow, pivotRow)) RaiseMatrixFault(s, store, fault, q, x, label);
      turns = turns || std::signbit(D[k * B + k]) != std::signbit(q[pivotRow]);
      auto reduce = [&](int64_t I, int64_t i) {
        const int64_t row = I * B + i;
        if (fault.At(pivotRow, row)) RaiseMatrixFault(s, store, fault, q, x, label);
        q[row] = q[row] - s.Row(I, K, i)[k] * q[pivotRow];
        if (FloatFaultRaised()) RaiseFloatFault(label + EliminationDetail(FileEquation(store, pivotRow + 1), FileEquation(store, row + 1)));
      };
      for (int64_t i = k + 1; i < s.Rows(K); ++i) reduce(K, i);
      for (int64_t I : s.below[K]) {
        for (int64_t i = 0; i < s.Rows(I); ++i) reduce(I, i);
      }
    }
  }
  if (fault.Found()) RaiseMatrixFault(s, store, fault, q, x, label);
  const int64_t n = s.n;
  // The last pivot is the one the elimination never divides by.
  if (s.G(n, n) == 0) RaiseZeroPivot(s, store, n - 1, q[n - 1], q, x, label);
  SubstituteCaseInOrder(s, store, q, x, label);
}

// ------------------------------------------------ many cases at once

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
  static double BytesFor(int64_t count, int64_t cases, int64_t rows) {
    const int64_t width = (count + Columns - 1) / Columns * Columns;
    const double history = cases > 1 ? 1.0 * rows / ProfileMatrix::Block * width : 0.0;
    return (1.0 * rows * width + (cases == 1 ? 2.0 * rows : 0.0)) * sizeof(double) + 4.0 * width + history;
  }
  void Shape(int64_t firstCase, int64_t cases, int64_t runCases, int64_t rows) {
    first = firstCase;
    count = cases;
    width = (count + Columns - 1) / Columns * Columns;
    y.Resize(rows, width);
    turns.assign(static_cast<std::size_t>(width), 0);
    finiteLoads.assign(static_cast<std::size_t>(width), 1);
    finiteDisplacements.assign(static_cast<std::size_t>(width), 1);
    if (runCases == 1) {
      q1.Resize(rows, 1);
      x1.Resize(rows, 1);
    } else {
      turnsBefore.assign(static_cast<std::size_t>(rows / ProfileMatrix::Block * width), 0);
    }
  }
};

// The loads of the group's cases at equations from … to − 1, rows of
// `loads` in the file's order, into its rows, in the matrix's.
void TakeLoads(const System& s, const Matrix& loads, CaseGroup& g, int64_t from, int64_t to) {
  const int64_t W = g.width;
  const int64_t* order = s.FileOrder();
  // Eight equations at a time: a cache line of each case's loads.
  for (int64_t e0 = from; e0 < to; e0 += 8) {
    for (int64_t c = 0; c < g.count; ++c) {
      const double* load = loads.Row(g.first + c + 1);
      for (int64_t e = e0; e < std::min(e0 + 8, to); ++e) g.Y()[e * W + c] = load[(order ? order[e] : e) + 1];
    }
  }
}

// Block row I's loads as its envelope begins, with `turns` as it stands
// there: the steps before the envelope, left out, turn a load of −0 into +0
// where `turns` says one of them would have.
void EnterEnvelope(const System& s, const Matrix& loads, CaseGroup& g, int64_t I, const unsigned char* turns) {
  const int64_t W = g.width;
  TakeLoads(s, loads, g, I * B, I * B + s.Rows(I));
  for (int64_t r = I * B; r < I * B + s.Rows(I); ++r) {
    double* yr = g.Y() + r * W;
    for (int64_t c = 0; c < W; ++c) yr[c] = yr[c] == 0 && turns[c] ? 0.0 : yr[c];
  }
}

// The steps of block K on the loads of its own rows, in the diagonal block,
// for Lanes of the cases from YK on: row after row, each load held in a
// register while it takes the products of the rows above it, already
// final, in increasing k; then the row's own step records, case by case,
// whether its product was −0 for a load of −0 outside an envelope.
template <int Lanes>
inline __attribute__((always_inline)) void StepDiagonalRows(const System& s, int64_t K, double* YK, int64_t W,
                                                            unsigned char* turns) {
  const double* D = s.G.BlockAt(K, K);
  const int64_t steps = s.Steps(K);
  for (int64_t i = 0; i < s.Rows(K); ++i) {
    double* row = YK + i * W;
    double yi[Lanes];
    for (int c = 0; c < Lanes; ++c) yi[c] = row[c];
    for (int64_t k = 0; k < std::min(i, steps); ++k) {
      const double f = D[i * B + k];
      const double* yk = YK + k * W;
      for (int c = 0; c < Lanes; ++c) yi[c] = yi[c] - f * yk[c];
    }
    for (int c = 0; c < Lanes; ++c) row[c] = yi[c];
    if (i < steps) {
      const bool negativePivot = std::signbit(D[i * B + i]);
      for (int c = 0; c < Lanes; ++c) turns[c] = turns[c] | (negativePivot != std::signbit(yi[c]));
    }
  }
}

// StepDiagonalRows for every case of the group, the lanes in registers.
LORVANA_VECTOR_CLONES void StepLoadsOfDiagonal(const System& s, CaseGroup& g, int64_t K) {
  const int64_t W = g.width;
  double* YK = g.Y() + K * B * W;
  unsigned char* turns = g.turns.data();
  switch (W) {
    case 8: return StepDiagonalRows<8>(s, K, YK, W, turns);
    case 16: return StepDiagonalRows<16>(s, K, YK, W, turns);
    case 24: return StepDiagonalRows<24>(s, K, YK, W, turns);
    case 32: return StepDiagonalRows<32>(s, K, YK, W, turns);
    default:
      for (int64_t c0 = 0; c0 < W; c0 += 8) StepDiagonalRows<8>(s, K, YK + c0, W, turns + c0);
  }
}

// The forward steps of a lone case's loads, block by block as the
// matrix's: pivot block K first within the diagonal block, then on the
// blocks below through the kernel (LoadSteps). Each load still takes its
// products in increasing k, zeros included, so a −0 load fares as in the
// plain order. A block row's loads are taken in as its first step comes.
void ReduceLoadsOfDiagonal(const System& s, const Matrix& loads, CaseGroup& g, int64_t K) {
  if (s.G.FirstBlock(K) == K) EnterEnvelope(s, loads, g, K, g.turns.data());
  for (int64_t I : s.below[K]) {
    if (s.G.FirstBlock(I) == K) EnterEnvelope(s, loads, g, I, g.turns.data());
  }
  StepLoadsOfDiagonal(s, g, K);
}

// The same steps for a group alone, once the matrix is factorised, block
// row after block row: each row's loads take the products of every block
// of multipliers left of the diagonal, in increasing order, and then the
// steps within the diagonal block. Each load meets its products in the same
// order as above, and a block row's loads stay in the cache through all of
// them. The rule for −0 at the envelope's beginning reads `turns` as it
// stood there.
void ReduceGroupLoads(const System& s, const Matrix& loads, CaseGroup& g, SubtractLoadsRowProduct subtract) {
  const int64_t W = g.width;
  double* const Y = g.Y();
  for (int64_t I = 0; I < s.Blocks(); ++I) {
    std::copy_n(g.turns.data(), W, g.turnsBefore.data() + I * W);
    const int64_t first = s.G.FirstBlock(I);
    EnterEnvelope(s, loads, g, I, g.turnsBefore.data() + first * W);
    // Every block left of the diagonal block has a full block of steps.
    if (first < I) subtract(Y + I * B * W, s.G.BlockAt(I, first), Y + first * B * W, I - first, W);
    StepLoadsOfDiagonal(s, g, I);
  }
}

// The lone case's loads, riding along with the matrix's steps.
class LoadSteps final : public BlockSteps {
 public:
  LoadSteps(const System& s, const Matrix& loads, CaseGroup& group)
      : s_(s), loads_(loads), g_(group), subtract_(ChosenBlockProductKernel().loads) {}
  bool Pivot(int64_t K) override {
    ReduceLoadsOfDiagonal(s_, loads_, g_, K);
    return true;
  }
  bool Below(int64_t K, int64_t I) override {
    subtract_(g_.Y() + I * B * g_.width, s_.G.BlockAt(I, K), g_.Y() + K * B * g_.width, s_.Steps(K), g_.width,
              g_.width);
    return true;
  }

 private:
  const System& s_;
  const Matrix& loads_;
  CaseGroup& g_;
  SubtractLoadsProduct subtract_;
};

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

// The back substitution of every case of a group, in place of its reduced
// loads X, Vectors × V's lanes at a time, the cases and some padding: each
// displacement's terms in increasing column, each divided by the pivot on
// its own, as for a single case. A lane of a vector operation rounds as the
// scalar operation does. With Reciprocal, a row's quotients are taken by
// the pivot's reciprocal (ReciprocalQuotient), which gives them the bits of
// the division, whenever the pivot, the row's entries and every
// displacement the row reaches lie in its range: a row outside it, and the
// rows above that reach a displacement outside it, divide.
template <typename V, int Vectors, bool Reciprocal>
inline void SubstituteCases(const System& s, double* X, int64_t W) {
  constexpr int64_t Width = sizeof(V) / sizeof(double);
  int64_t outside = s.n;  // the lowest row so far with a displacement outside the reciprocal's range
  for (int64_t r = s.n - 1; r >= 0; --r) {
    const int64_t R = r / B, i = r % B;
    const double* gr = s.Row(R, R, i);
    const double pivot = gr[i];
    // The row's entries right of the pivot, block by block, and the
    // displacements they multiply, from row `first` on. Past the columns
    // the row reaches each term is (0·x) / pivot, a zero, and adding a zero
    // leaves the sum as it is (the sum is never −0).
    auto forEachPart = [&](auto part) {
      part(gr, R * B, i + 1, s.Rows(R));
      for (int64_t J : s.below[R]) part(s.Row(R, J, i), J * B, 0, std::min(s.Rows(J), s.ColumnsReached(J, r)));
    };
    V sum[Vectors];
    for (int v = 0; v < Vectors; ++v) sum[v] = V{};
    const V p = V{} + pivot;
    auto addTerms = [&](auto quotient) {
      forEachPart([&](const double* g, int64_t first, int64_t from, int64_t to) {
        for (int64_t j = from; j < to; ++j) {
          const double gj = g[j];  // a scalar operand: one broadcast from memory
          const double* xj = X + (first + j) * W;
          for (int v = 0; v < Vectors; ++v) {
            V xv;
            std::memcpy(&xv, xj + Width * v, sizeof xv);
            V term = gj * xv;
            quotient(term);
            sum[v] = sum[v] + term;
          }
        }
      });
    };
    bool reciprocal = false;
    if constexpr (Reciprocal) {
      reciprocal = ReciprocalDivisor(pivot);
      int64_t last = r;  // the last column the row reaches
      forEachPart([&](const double* g, int64_t first, int64_t from, int64_t to) {
        // The row above in the same blocks, from memory while this one is worked.
        for (int64_t j = i > 0 ? 0 : to; j < to; j += 8) __builtin_prefetch(g - B + j);
        reciprocal = reciprocal && ReciprocalFactors(g + from, to - from);
        if (to > from) last = std::max(last, first + to - 1);
      });
      reciprocal = reciprocal && last < outside;
      if (reciprocal) {
        const V y = V{} + 1.0 / pivot;
        addTerms([&](V& t) { ReciprocalQuotient(t, p, y); });
      }
    }
    if (!reciprocal) addTerms([&](V& t) { t = t / p; });
    for (int v = 0; v < Vectors; ++v) {
      V xv;
      std::memcpy(&xv, X + r * W + Width * v, sizeof xv);
      xv = xv / p - sum[v];
      std::memcpy(X + r * W + Width * v, &xv, sizeof xv);
    }
    if (Reciprocal && !ReciprocalFactors(X + r * W, W)) outside = r;
  }
}

// The versions of the back substitution. The compiler builds the whole of
// each for its processor (flatten), the multiply-adds included.
typedef double Lanes __attribute__((vector_size(64)));

#ifdef LORVANA_RECIPROCAL_QUOTIENTS
__attribute__((target("avx512f"), flatten)) void SubstituteCasesAvx512(const System& s, double* X, int64_t W) {
  switch (W / 8) {
    case 1: return SubstituteCases<Doubles8, 1, true>(s, X, W);
    case 2: return SubstituteCases<Doubles8, 2, true>(s, X, W);
    case 3: return SubstituteCases<Doubles8, 3, true>(s, X, W);
    default: return SubstituteCases<Doubles8, 4, true>(s, X, W);
  }
}

__attribute__((target("avx2,fma"), flatten)) void SubstituteCasesAvx2(const System& s, double* X, int64_t W) {
  switch (W / 8) {
    case 1: return SubstituteCases<Doubles4, 2, true>(s, X, W);
    case 2: return SubstituteCases<Doubles4, 4, true>(s, X, W);
    case 3: return SubstituteCases<Doubles4, 6, true>(s, X, W);
    default: return SubstituteCases<Doubles4, 8, true>(s, X, W);
  }
}
#endif

LORVANA_VECTOR_CLONES __attribute__((flatten)) void SubstituteCasesByDivision(const System& s, double* X, int64_t W) {
  switch (W / 8) {
    case 1: return SubstituteCases<Lanes, 1, false>(s, X, W);
    case 2: return SubstituteCases<Lanes, 2, false>(s, X, W);
    case 3: return SubstituteCases<Lanes, 3, false>(s, X, W);
    default: return SubstituteCases<Lanes, 4, false>(s, X, W);
  }
}

void SubstituteBackCases(const System& s, CaseGroup& g) {
#ifdef LORVANA_RECIPROCAL_QUOTIENTS
  static const QuotientLanes lanes = ChosenQuotientLanes();
  if (lanes == QuotientLanes::Eight) return SubstituteCasesAvx512(s, g.Y(), g.width);
  if (lanes == QuotientLanes::Four) return SubstituteCasesAvx2(s, g.Y(), g.width);
#endif
  SubstituteCasesByDivision(s, g.Y(), g.width);
}

// Whether each case's values in the group's rows are finite.
void CheckFinite(const CaseGroup& g, int64_t n, std::vector<unsigned char>& finite) {
  for (int64_t e = 0; e < n; ++e) {
    const double* row = g.Y() + e * g.width;
    for (int64_t c = 0; c < g.width; ++c) finite[c] = finite[c] & std::isfinite(row[c]);
  }
}

// From the group's rows into rows of `to`, one per case, in the file's
// order; a case whose flag in `only` (when given) is 0 is left as it is.
// With `finite`, also whether each case's values are finite.
void CopyCases(const System& s, const CaseGroup& g, Matrix& to, const unsigned char* only,
               std::vector<unsigned char>* finite = nullptr) {
  const int64_t* order = s.FileOrder();
  // Eight equations at a time: a cache line of each case's row.
  for (int64_t e0 = 0; e0 < s.n; e0 += 8) {
    for (int64_t c = 0; c < g.count; ++c) {
      if (only && !only[c]) continue;
      double* row = to.Row(g.first + c + 1);
      bool allFinite = true;
      for (int64_t e = e0; e < std::min(e0 + 8, s.n); ++e) {
        const double value = g.Y()[e * g.width + c];
        row[(order ? order[e] : e) + 1] = value;
        allFinite = allFinite & std::isfinite(value);
      }
      if (finite) (*finite)[c] = (*finite)[c] & allFinite;
    }
  }
}

// Case c of the group from its rows into its row of `to`, in the file's
// order.
void CopyCase(const System& s, const CaseGroup& g, int64_t c, Matrix& to) {
  const int64_t* order = s.FileOrder();
  double* row = to.Row(g.first + c + 1);
  for (int64_t e = 0; e < s.n; ++e) row[(order ? order[e] : e) + 1] = g.Y()[e * g.width + c];
}

// The back substitution of a lone case's reduced loads, after they are
// written over `loads`, and its displacements into `displacements`. Loads
// whose reduction met a fault stay as they were, for the replay to start
// from.
void SubstituteLoneCase(const System& s, CaseGroup& g, Matrix& loads, Matrix& displacements) {
  const int64_t W = g.width;
  CheckFinite(g, s.n, g.finiteLoads);
  CopyCases(s, g, loads, g.finiteLoads.data());
  for (int64_t e = 0; e < s.n; ++e) g.q1[e + 1] = g.Y()[e * W];
  SubstituteBack(s, &g.q1[1], &g.x1[1], s.n - 1);
  for (int64_t e = 0; e < s.n; ++e) g.Y()[e * W] = g.x1[e + 1];
  CopyCases(s, g, displacements, nullptr, &g.finiteDisplacements);
}

// The back substitution of a group of several cases, each case's
// displacements in place of its loads in `loads`, as a solver of many
// right-hand sides leaves them: no second table of cases × equations is
// asked of the system. A case whose displacements came out not finite (its
// reduced loads too, if they did) keeps its loads, for its replay to start
// from.
void SubstituteGroupInPlace(const System& s, CaseGroup& g, Matrix& loads) {
  ReduceGroupLoads(s, loads, g, ChosenBlockProductKernel().loadsRow);
  SubstituteBackCases(s, g);
  CheckFinite(g, s.n, g.finiteDisplacements);
  CopyCases(s, g, loads, g.finiteDisplacements.data());
}

// Runs the groups' back substitutions on the threads there are, each group
// on one thread.
class SharedGroups {
 public:
  SharedGroups(const System& s, Matrix& loads, std::vector<CaseGroup>& groups)
      : s_(s), loads_(loads), groups_(groups) {
    try {
      threads_.reserve(groups.size() - 1);
    } catch (const std::bad_alloc&) {
      // No room to keep track of helpers: this thread works alone.
    }
  }

  void Run() {
    next_ = 0;
    StartHelpers(threads_, static_cast<unsigned>(threads_.capacity()), [this] { Work(); });
    Work();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

 private:
  void Work() {
    ThreadEnvironment environment;
    for (std::size_t g = next_++; g < groups_.size(); g = next_++) SubstituteGroupInPlace(s_, groups_[g], loads_);
  }

  const System& s_;
  Matrix& loads_;
  std::vector<CaseGroup>& groups_;
  std::vector<std::thread> threads_;
  std::atomic<std::size_t> next_{0};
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

}  // namespace

std::string CaseLabel(int64_t c, int64_t cases) {
  return cases > 1 ? "load case " + std::to_string(c) + ": " : std::string();
}

std::string ZeroPivotDetail(const ModelStore& store, int64_t equation) {
  return NoStiffnessDetail(store, FileEquation(store, equation));
}

std::string NoStiffnessDetail(const ModelStore& store, int64_t e) {
  const int64_t node = (e + 2) / 3;
  bool reached = false;
  for (int32_t b = 1; b <= store.BarCount && !reached; ++b) {
    reached = store.BarStartNode[b] == node || store.BarEndNode[b] == node;
  }
  return DegreeOfFreedom(e) + ", has no stiffness: " +
         (reached ? "the bars that reach it leave it free to move (a mechanism)" : "no bar stiffens it") +
         " and it is not fixed";
}

std::string EliminationDetail(int64_t k, int64_t i) {
  return "the elimination of equation " + std::to_string(k) + " (" + DegreeOfFreedom(k) + ") from equation " +
         std::to_string(i) + " (" + DegreeOfFreedom(i) + ") goes beyond the range of doubles: the structure is "
         "nearly a mechanism";
}

std::string DisplacementDetail(int64_t r) {
  return "the displacement of equation " + std::to_string(r) + " (" + DegreeOfFreedom(r) +
         ") goes beyond the range of doubles: the structure is nearly a mechanism";
}

namespace {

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
  System s(store);
  SharedElimination shared(s);
  std::vector<CaseGroup> groups(static_cast<std::size_t>(groupCount));
  for (int64_t g = 0; g < groupCount; ++g) groups[g].Shape(firstCase(g), firstCase(g + 1) - firstCase(g), cases, rows);
  Matrix result;
  if (cases == 1) result.Resize(1, n);
  SharedGroups sharedGroups(s, loads, groups);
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
  const int64_t faulty = StepBlocks(s, shared, steps, 0, s.Blocks(), store.Progress ? &progress : nullptr);
  // The helpers may have finished the last tasks.
  AdvancePhase(store, 1.0);
  if (faulty >= 0) {
    // The same steps again up to the faulty block, then in the plain order,
    // with the flags of the first attempt cleared; in the memory already
    // held, so that the fault, not a want of memory, ends the run.
    std::feclearexcept(FE_ALL_EXCEPT);
    RefillStiffness(store);
    ImposeSupports(s, code);
    StepBlocks(s, shared, matrixSteps, 0, faulty);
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
  System s(store);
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
