// The order of the solver's work on the cores.
//
// The tasks here only decide when each runs and on which thread; what a
// task computes, and in which order within it, is the task's own
// (BlockSteps). A task starts only once the tasks before it that write the
// entries it reads or writes are done, and no two tasks write one entry at
// once, so every entry still sees its products in increasing k, from one
// thread at a time: the bits do not depend on the thread count, nor on
// which thread took which task.
//
// The groups of load cases are independent of each other: each runs on one
// thread, in the default floating-point environment, as the elimination's
// tasks do.
#include "analysis/TaskSchedule.h"

#include <algorithm>
#include <cfenv>
#include <condition_variable>
#include <mutex>
#include <new>

#include "analysis/SolverThreads.h"
#include "model/Errors.h"

namespace lorvana {

namespace {

// The fewest blocks below a diagonal block at which the cores share the work.
constexpr std::size_t SharedWidth = 4;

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

}  // namespace

// The work of pivot block K is its pivot row and one task for each block
// row below it, each some 1 + below[K] block products: the share done is
// counted in those, which follows the floating-point operations without
// counting them. Only the thread that runs the analysis tells the listener.
FactorisationProgress::FactorisationProgress(const ModelStore& store, const BlockedSystem& s) : store_(store) {
  for (int64_t K = 0; K < s.Blocks(); ++K) total_ += static_cast<double>(Weight(s, K)) * Weight(s, K);
}

int64_t FactorisationProgress::Weight(const BlockedSystem& s, int64_t K) {
  return 1 + static_cast<int64_t>(s.below[K].size());
}

bool FactorisationProgress::Tell(int64_t done) {
  AdvancePhase(store_, total_ > 0 ? std::min(1.0, static_cast<double>(done) / total_) : 1.0);
  return store_.Progress->CancelAsked();
}

namespace {

// Takes the steps with blocks from, …, to − 1 as pivot blocks, one after
// the other. Gives the first in which a step met a fault, or −1.
int64_t StepBlocksInTurn(const BlockedSystem& s, BlockSteps& steps, int64_t from, int64_t to,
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

}  // namespace

// StepBlocksInTurn on every core. The work of pivot block K is the pivot
// row, then one task per block row below it; a task is handed out as soon as
// what it needs is done: the pivot row K, and the earlier steps of its own
// block row. The pivot rows go one after another, each as soon as its row
// has all its steps. A thread with nothing to do sleeps rather than spins,
// and no thread waits for all the others, so a core that the system lends
// to another program for a while holds up only the task it was running.
class SharedElimination {
 public:
  // Asks here for all the memory its runs need: a run that replays a fault
  // must not fail for want of memory.
  explicit SharedElimination(const BlockedSystem& s) : s_(s), stepsDone_(static_cast<std::size_t>(s.Blocks())) {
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

  const BlockedSystem& s_;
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

TaskSchedule::TaskSchedule(const BlockedSystem& s) : s_(s), shared_(std::make_unique<SharedElimination>(s)) {}

TaskSchedule::~TaskSchedule() = default;

// A narrow envelope leaves each block too little work to share: the cores
// would spend more time handing work over than doing it.
int64_t TaskSchedule::Run(BlockSteps& steps, int64_t from, int64_t to, FactorisationProgress* progress) {
  std::size_t widest = 0;
  for (int64_t K = from; K < to; ++K) widest = std::max(widest, s_.below[K].size());
  if (widest < SharedWidth) return StepBlocksInTurn(s_, steps, from, to, progress);
  return shared_->Run(steps, from, to, progress);
}

SharedWork::SharedWork(std::size_t count, std::function<void(std::size_t)> work)
    : count_(count), work_(std::move(work)) {
  try {
    threads_.reserve(count - 1);
  } catch (const std::bad_alloc&) {
    // No room to keep track of helpers: this thread works alone.
  }
}

void SharedWork::Run() {
  next_ = 0;
  StartHelpers(threads_, static_cast<unsigned>(threads_.capacity()), [this] { Work(); });
  Work();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void SharedWork::Work() {
  ThreadEnvironment environment;
  for (std::size_t i = next_++; i < count_; i = next_++) work_(i);
}

}  // namespace lorvana
