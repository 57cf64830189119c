// When and on which thread the profile solver's work runs: the tasks of the
// blocked elimination, and the groups of load cases. No arithmetic here;
// the order of operations that decides the bits belongs to the tasks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "analysis/BlockedSystem.h"
#include "model/ModelStore.h"

namespace lorvana {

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

// What the factorisation has done, told to the run's listener between
// tasks, where stopping leaves no thread behind.
class FactorisationProgress {
 public:
  FactorisationProgress(const ModelStore& store, const BlockedSystem& s);
  // The block products of pivot block K's pivot row, and of each of its tasks below.
  static int64_t Weight(const BlockedSystem& s, int64_t K);
  // `done` in block products. True once the user has asked the run to stop.
  bool Tell(int64_t done);

 private:
  const ModelStore& store_;
  double total_ = 0;
};

class SharedElimination;

// The block steps of a system, in the order their tasks allow, on every
// core when the envelope is wide enough to share. Asks, when it is made,
// for all the memory its runs need: a run that replays a fault must not
// fail for want of memory.
class TaskSchedule {
 public:
  explicit TaskSchedule(const BlockedSystem& s);
  ~TaskSchedule();
  // Takes the steps with blocks from, …, to − 1 as pivot blocks; gives the
  // first of them in which a step met a fault, or −1 when none did. With
  // `progress`, it is told between tasks, and the run ends with ECancelled
  // once the user asks to stop.
  int64_t Run(BlockSteps& steps, int64_t from, int64_t to, FactorisationProgress* progress = nullptr);

 private:
  const BlockedSystem& s_;
  std::unique_ptr<SharedElimination> shared_;
};

// work(0), …, work(count − 1), each on one thread, on as many threads as
// there are pieces of work; the room to keep track of them is asked for
// when it is made.
class SharedWork {
 public:
  SharedWork(std::size_t count, std::function<void(std::size_t)> work);
  void Run();

 private:
  void Work();

  std::size_t count_;
  std::function<void(std::size_t)> work_;
  std::vector<std::thread> threads_;
  std::atomic<std::size_t> next_{0};
};

}  // namespace lorvana
