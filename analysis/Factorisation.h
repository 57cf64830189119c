// The blocked elimination's steps on the matrix: the tasks that the
// schedule (TaskSchedule.h) runs to factorise it in place, its multipliers
// kept below the diagonal for the loads.
#pragma once

#include <cstdint>

#include "analysis/BlockUpdate.h"
#include "analysis/BlockedSystem.h"
#include "analysis/TaskSchedule.h"

namespace lorvana {

// The matrix's own steps. A step that meets a zero pivot or raises a
// floating-point flag makes its task false; which step of the task it was
// is for the plain order to find (FaultReplay.h).
class MatrixSteps final : public BlockSteps {
 public:
  explicit MatrixSteps(BlockedSystem& s);
  bool Pivot(int64_t K) override;
  bool Below(int64_t K, int64_t I) override;

 private:
  BlockedSystem& s_;
  SubtractBlockProduct subtract_;
};

}  // namespace lorvana
