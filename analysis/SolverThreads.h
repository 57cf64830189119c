// How many threads the solver shares its work among, and how it starts them.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace lorvana {

// The most threads LORVANA_THREADS may ask for.
constexpr unsigned MaxSolverThreads = 256;

// The threads the solver runs, its own included: LORVANA_THREADS when it
// holds a whole number from 1 to MaxSolverThreads, else (unset, or any other
// text) the cores this process may use, as they were when first asked.
unsigned SolverThreads();

// The cores this process may use: the CPUs it may run on (its affinity, as
// taskset or a container's cpuset leaves it), or fewer when its control
// group's CPU quota gives it less time than that, rounded up; at least 1.
// The control groups are read from `selfCgroup` and the files under `mount`.
unsigned UsableCores(const std::string& selfCgroup = "/proc/self/cgroup", const std::string& mount = "/sys/fs/cgroup");

// The CPUs' worth of time per second that the quotas of the process's
// control groups allow: cgroup v2 cpu.max, or v1 cpu.cfs_quota_us over
// cpu.cfs_period_us, the strictest of its group and the groups above it.
// 0 when no group sets a quota, or none can be read.
double CgroupCpuLimit(const std::string& selfCgroup, const std::string& mount);

// Starts up to `count` threads running `work`, appending them to `threads`,
// which must have room reserved for them (so that nothing here asks for
// memory the caller has not). Gives how many started: when the system cannot
// start one (out of threads, out of memory, whatever it throws), the threads
// already running do all the work.
unsigned StartHelpers(std::vector<std::thread>& threads, unsigned count, const std::function<void()>& work);

// For the tests: how each later start of a thread fails.
enum class ThreadStartFailure {
  None,         // it starts
  OutOfThreads, // std::system_error, as when the system has no thread to spare
  OutOfMemory,  // std::bad_alloc
  Other,        // an exception of no standard type
};
void SetThreadStartFailure(ThreadStartFailure failure);

}  // namespace lorvana
